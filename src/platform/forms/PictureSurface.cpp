#include "platform/forms/PictureSurface.h"

#include "platform/forms/PictureBox.h"
#include "platform/forms/ScreenWriter.h"
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace forms {

namespace {

// Every picture box surface alive: a window keeps its source only while it is listed here.
std::vector<PictureSurface*>& LiveSurfaces() {
    static auto* surfaces = new std::vector<PictureSurface*>();
    return *surfaces;
}

QRect ToQRect(const gdi::Rect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}
gdi::Rect ToRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// The destination pixels that show source area `changed` of a stretch of srcRect onto
// destRect, one pixel wider on each side for the rounding of the nearest-pixel mapping.
QRect MapToDest(const gdi::Rect& changed, const gdi::Rect& srcRect, const gdi::Rect& destRect) {
    const QRect area = ToQRect(changed) & ToQRect(srcRect);
    if (area.isEmpty() || srcRect.width <= 0 || srcRect.height <= 0)
        return {};
    const double scaleX = static_cast<double>(destRect.width) / srcRect.width;
    const double scaleY = static_cast<double>(destRect.height) / srcRect.height;
    const int left = destRect.x + static_cast<int>(std::floor((area.x() - srcRect.x) * scaleX));
    const int top = destRect.y + static_cast<int>(std::floor((area.y() - srcRect.y) * scaleY));
    const int right =
        destRect.x + static_cast<int>(std::ceil((area.x() + area.width() - srcRect.x) * scaleX));
    const int bottom =
        destRect.y + static_cast<int>(std::ceil((area.y() + area.height() - srcRect.y) * scaleY));
    return QRect(QPoint(left - 1, top - 1), QPoint(right, bottom)) & ToQRect(destRect);
}

// Sets the alpha byte of count pixels (a loop the compiler vectorises).
void MakeOpaque(uint32_t* row, int count) {
    for (int x = 0; x < count; ++x)
        row[x] |= 0xFF000000u;
}

} // namespace

PictureSurface::PictureSurface(PictureBox& box) : m_box(box) {
    LiveSurfaces().push_back(this);
    m_dc = gdi::RegisterSurface(this);
}

PictureSurface::~PictureSurface() {
    gdi::UnregisterSurface(m_dc);
    auto& live = LiveSurfaces();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (PictureSurface* surface : live)
        if (surface->m_source == this)
            surface->m_source = nullptr;
}

bool PictureSurface::IsWindow() const {
    return !m_box.m_autoRedraw;
}

void PictureSurface::Present(gdi::Surface& source, const gdi::Rect& srcRect,
                             const gdi::Rect& destRect, bool changedOnly) {
    QWidget* widget = m_box.Widget();
    const auto& live = LiveSurfaces();
    const bool tracked = std::find(live.begin(), live.end(), &source) != live.end();
    m_source = &source;
    m_sourceRect = srcRect;
    m_destRect = destRect;
    // The window pixels to repaint: the source's changed areas mapped over, or all of it.
    const bool changesOnly = changedOnly && !source.allDirty;
    std::vector<QRect> rects;
    const QRect inside = widget->rect();
    if (changesOnly) {
        for (const gdi::Rect& changed : source.dirty) {
            const QRect r = MapToDest(changed, srcRect, destRect) & inside;
            if (!r.isEmpty())
                rects.push_back(r);
        }
    } else if (const QRect r = ToQRect(destRect) & inside; !r.isEmpty()) {
        rects.push_back(r);
    }
    if (rects.empty()) {
        if (!tracked)
            m_source = nullptr;
        return;
    }
    // The changes straight into the window where it can, else through the toolkit's repaint;
    // a whole present (the first, or after a change of geometry) always through the toolkit,
    // which keeps the window's store and the straight path's memory small.
    if (tracked && changesOnly) {
        if (!m_writer)
            m_writer = std::make_unique<ScreenWriter>(*widget);
        if (m_writer->Write(source, srcRect, destRect, rects))
            return;
    }
    QRegion area;
    for (const QRect& r : rects)
        area += r;
    if (tracked) {
        widget->update(area);
        return;
    }
    // A source whose life the toolkit does not follow (a display capture) is painted at once
    // and not kept.
    widget->repaint(area);
    m_source = nullptr;
}

QRegion PictureSurface::DestArea(const QRegion& region) const {
    if (!m_source)
        return {};
    return region & ToQRect(m_destRect) & m_box.Widget()->rect();
}

void PictureSurface::PaintWindow(QPainter& painter, const QRegion& region) {
    const QRegion sourceArea = DestArea(region);
    const QRegion rest = region - sourceArea;
    if (!rest.isEmpty()) {
        const QColor back = QColor::fromRgb(m_box.m_backColor & 0xFFFFFF);
        for (const QRect& r : rest)
            painter.fillRect(r, back);
        if (!m_box.m_picture.isNull()) {
            painter.save();
            painter.setClipRegion(rest);
            painter.drawImage(0, 0, m_box.m_picture);
            painter.restore();
        }
    }
    if (!sourceArea.isEmpty())
        PaintSource(painter, sourceArea);
}

// Writes the stretch into the backing store's own pixels when the painter draws on a 32-bit
// image with no transformation but the widget's offset; else through one small image per
// rectangle.
void PictureSurface::PaintSource(QPainter& painter, const QRegion& area) {
    const gdi::Surface& source = *m_source;
    if (!source.bits)
        return;
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform transform = painter.deviceTransform();
    if (device && device->devType() == QInternal::Image &&
        transform.type() <= QTransform::TxTranslate) {
        auto* image = static_cast<QImage*>(device);
        const QImage::Format format = image->format();
        const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
        if ((format == QImage::Format_RGB32 || premultiplied) && image->depth() == 32) {
            const int dx = static_cast<int>(std::lround(transform.dx()));
            const int dy = static_cast<int>(std::lround(transform.dy()));
            QRegion deviceArea = area.translated(dx, dy) & image->rect();
            const QRegion systemClip = painter.paintEngine()->systemClip();
            if (!systemClip.isEmpty())
                deviceArea &= systemClip;
            auto* bits = reinterpret_cast<uint32_t*>(image->bits());
            const int stride = static_cast<int>(image->bytesPerLine() / 4);
            const gdi::Rect dest{m_destRect.x + dx, m_destRect.y + dy, m_destRect.width,
                                 m_destRect.height};
            for (const QRect& r : deviceArea) {
                gdi::StretchCopy(source, m_sourceRect, bits, stride, image->width(),
                                 image->height(), dest, ToRect(r));
                // A premultiplied store needs the pixels opaque.
                if (premultiplied) {
                    const int left = r.left(), width = r.width();
                    for (int y = r.top(); y <= r.bottom(); ++y)
                        MakeOpaque(bits + static_cast<ptrdiff_t>(y) * stride + left, width);
                }
            }
            return;
        }
    }
    for (const QRect& r : area) {
        QImage piece(r.size(), QImage::Format_RGB32);
        piece.fill(Qt::black);
        const gdi::Rect dest{m_destRect.x - r.x(), m_destRect.y - r.y(), m_destRect.width,
                             m_destRect.height};
        gdi::StretchCopy(source, m_sourceRect, reinterpret_cast<uint32_t*>(piece.bits()),
                         static_cast<int>(piece.bytesPerLine() / 4), piece.width(), piece.height(),
                         dest, {0, 0, piece.width(), piece.height()});
        for (int y = 0; y < piece.height(); ++y)
            MakeOpaque(reinterpret_cast<uint32_t*>(piece.scanLine(y)), piece.width());
        painter.drawImage(r.topLeft(), piece);
    }
}

} // namespace forms
