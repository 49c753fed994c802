#include "platform/forms/detail/WindowImage.h"

#include "platform/forms/detail/ScreenWriter.h"
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace forms::detail {

namespace {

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

bool SameOwner(const std::weak_ptr<gdi::Surface>& a, const std::shared_ptr<gdi::Surface>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

WindowImage::WindowImage(QWidget& widget, Kind kind) : m_widget(widget), m_kind(kind) {}

WindowImage::~WindowImage() = default;

bool WindowImage::Present(const std::shared_ptr<gdi::Surface>& source, const gdi::Rect& srcRect,
                          const gdi::Rect& destRect) {
    if (!source)
        return false;
    // The source's record holds the changes since this image's last present only while the
    // stamp of the clear that present made is still on it.
    const bool changesOnly = !source->AllDirty() && m_stamp != 0 &&
                             source->DirtyStamp() == m_stamp && SameOwner(m_source, source) &&
                             srcRect == m_sourceRect && destRect == m_destRect;
    m_source = source;
    m_sourceRect = srcRect;
    m_destRect = destRect;
    // The window pixels to repaint: the source's changed areas mapped over, or all of it.
    m_rects.clear();
    const QRect inside = m_widget.rect();
    if (changesOnly) {
        for (const gdi::Rect& changed : source->DirtyAreas()) {
            const QRect r = MapToDest(changed, srcRect, destRect) & inside;
            if (!r.isEmpty())
                m_rects.push_back(r);
        }
    } else if (const QRect r = ToQRect(destRect) & inside; !r.isEmpty()) {
        m_rects.push_back(r);
    }
    m_stamp = source->ClearDirty();
    if (m_rects.empty())
        return true;
    // Nobody else paints an unmanaged window while the widget is hidden: all of it goes
    // straight in. Where it cannot (no X server), the toolkit repaints it once it is shown.
    if (m_kind == Kind::UnmanagedWindow && !m_widget.isVisible()) {
        if (!Writer().Write(*source, srcRect, destRect, m_rects)) {
            QRegion area;
            for (const QRect& r : m_rects)
                area += r;
            m_widget.update(area);
        }
        return true;
    }
    // The changes straight into the window where it can, else through the toolkit's repaint;
    // a whole present (the first, or after a change of geometry) always through the toolkit,
    // which keeps the window's store and the straight path's memory small.
    if (changesOnly && Writer().Write(*source, srcRect, destRect, m_rects))
        return true;
    QRegion area;
    for (const QRect& r : m_rects)
        area += r;
    m_widget.update(area);
    return true;
}

ScreenWriter& WindowImage::Writer() {
    if (!m_writer) {
        if (m_kind == Kind::UnmanagedWindow) {
            m_writer = std::make_unique<ScreenWriter>(m_widget, ScreenWriter::Target::OwnWindow);
            m_writer->Exposed = [this](const QRegion& region) { WriteExposed(region); };
        } else {
            m_writer = std::make_unique<ScreenWriter>(m_widget);
        }
    }
    return *m_writer;
}

void WindowImage::WriteExposed(const QRegion& region) {
    const std::shared_ptr<gdi::Surface> source = m_source.lock();
    if (!source)
        return;
    m_rects.clear();
    for (const QRect& r : region& ToQRect(m_destRect) & m_widget.rect())
        m_rects.push_back(r);
    if (!m_rects.empty())
        Writer().Write(*source, m_sourceRect, m_destRect, m_rects);
}

QRegion WindowImage::Paint(QPainter& painter, const QRegion& region) {
    const std::shared_ptr<gdi::Surface> source = m_source.lock();
    if (!source || !source->HasPixels())
        return region;
    const QRegion area = region & ToQRect(m_destRect) & m_widget.rect();
    if (area.isEmpty())
        return region;
    PaintSource(painter, *source, area);
    return region - area;
}

// Writes the stretch into the backing store's own pixels when the painter draws on a 32-bit
// image with no transformation but the widget's offset; else through one small image per
// rectangle.
void WindowImage::PaintSource(QPainter& painter, const gdi::Surface& source, const QRegion& area) {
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
            gdi::Surface store(bits, image->width(), image->height(), stride);
            const gdi::Rect dest{m_destRect.x + dx, m_destRect.y + dy, m_destRect.width,
                                 m_destRect.height};
            for (const QRect& r : deviceArea) {
                gdi::StretchCopy(source, m_sourceRect, store, dest, ToRect(r));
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
        gdi::Surface out(reinterpret_cast<uint32_t*>(piece.bits()), piece.width(), piece.height(),
                         static_cast<int>(piece.bytesPerLine() / 4));
        const gdi::Rect dest{m_destRect.x - r.x(), m_destRect.y - r.y(), m_destRect.width,
                             m_destRect.height};
        gdi::StretchCopy(source, m_sourceRect, out, dest, {0, 0, piece.width(), piece.height()});
        for (int y = 0; y < piece.height(); ++y)
            MakeOpaque(reinterpret_cast<uint32_t*>(piece.scanLine(y)), piece.width());
        painter.drawImage(r.topLeft(), piece);
    }
}

} // namespace forms::detail
