#include "platform/forms/PictureBox.h"

#include "platform/forms/PictureSurface.h"
#include "platform/runtime/RuntimeError.h"
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace forms {

// The widget of a picture box: paints the kept image, or the window surface's last present.
class PictureWidget : public QWidget {
  public:
    void SetBox(PictureBox* box) { m_box = box; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (!m_box)
            return;
        QPainter painter(this);
        m_box->Paint(painter, event->region());
    }

  private:
    PictureBox* m_box = nullptr;
};

namespace {

constexpr int ErrInvalidPicture = 481;

PictureWidget* Canvas(QWidget* widget) {
    return static_cast<PictureWidget*>(widget);
}

} // namespace

PictureBox::PictureBox(Form& form) : Control(form, new PictureWidget()) {
    Canvas(m_widget)->SetBox(this);
    // Every pixel is painted by the box itself.
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent);
    m_widget->setAttribute(Qt::WA_NoSystemBackground);
    m_widget->setFocusPolicy(Qt::StrongFocus);
    m_surface = std::make_unique<PictureSurface>(*this);
    Rebuild();
}

PictureBox::~PictureBox() {
    Canvas(m_widget)->SetBox(nullptr);
    m_surface.reset();
}

// LoadPicture: a bitmap from a file or a resource; a missing file is error 53, a file that
// is no picture 481.
void PictureBox::LoadPicture(const QString& path) {
    if (!QFileInfo::exists(path))
        throw runtime::RuntimeError(runtime::ErrFileNotFound, "File not found");
    QImage picture(path);
    if (picture.isNull())
        throw runtime::RuntimeError(ErrInvalidPicture, "Invalid picture");
    TakePicture(std::move(picture));
}

void PictureBox::SetPicture(const PictureBox& other) {
    TakePicture(other.m_picture);
}

void PictureBox::TakePicture(QImage picture) {
    // Kept as loaded (an 8-bit picture stays a quarter the size); the kept image gets it in
    // 32 bits.
    m_picture = std::move(picture);
    if (m_autoSize && !m_picture.isNull() && m_picture.size() != m_widget->size()) {
        m_widget->resize(m_picture.size());
        // A hidden widget gets its resize event only once shown: rebuild now.
    }
    Rebuild();
}

void PictureBox::SetBorder(bool on) {
    m_border = on;
}

void PictureBox::SetBackColor(uint32_t rgb) {
    m_backColor = rgb & 0xFFFFFF;
    Rebuild();
}

void PictureBox::SetAutoRedraw(bool on) {
    if (on == m_autoRedraw)
        return;
    m_autoRedraw = on;
    Rebuild();
}

void PictureBox::SetAutoSize(bool on) {
    m_autoSize = on;
    if (on && !m_picture.isNull() && m_picture.size() != m_widget->size()) {
        m_widget->resize(m_picture.size());
        Rebuild();
    }
}

void PictureBox::SetScaleModePixel(bool on) {
    m_pixelScale = on;
}

HDC PictureBox::hDC() {
    return m_surface->Handle();
}

void PictureBox::Resized() {
    Rebuild();
}

// The kept image is the back colour with the picture at the top left; the surface is
// pointed at it afresh, under the same handle.
void PictureBox::Rebuild() {
    const QSize size = m_widget->size();
    PictureSurface& surface = *m_surface;
    if (m_autoRedraw && !size.isEmpty()) {
        if (m_image.size() != size || m_image.format() != QImage::Format_RGB32)
            m_image = QImage(size, QImage::Format_RGB32);
        m_image.fill(QColor::fromRgb(m_backColor));
        if (!m_picture.isNull()) {
            const QImage picture = m_picture.format() == QImage::Format_RGB32
                                       ? m_picture
                                       : m_picture.convertToFormat(QImage::Format_RGB32);
            const int columns = std::min(picture.width(), m_image.width());
            const int rows = std::min(picture.height(), m_image.height());
            for (int y = 0; y < rows; ++y)
                std::memcpy(m_image.scanLine(y), picture.constScanLine(y),
                            static_cast<size_t>(columns) * 4);
        }
        surface.bits = reinterpret_cast<uint32_t*>(m_image.bits());
        surface.width = m_image.width();
        surface.height = m_image.height();
        surface.stride = static_cast<int>(m_image.bytesPerLine() / 4);
    } else {
        m_image = QImage();
        surface.bits = nullptr;
        surface.width = size.width();
        surface.height = size.height();
        surface.stride = 0;
    }
    surface.MarkAllDirty();
    m_widget->update();
}

void PictureBox::Paint(QPainter& painter, const QRegion& region) {
    if (!m_autoRedraw) {
        m_surface->PaintWindow(painter, region);
        return;
    }
    if (!m_image.isNull()) {
        painter.setClipRegion(region);
        painter.drawImage(0, 0, m_image);
    }
    const QRegion rest = region - QRegion(m_image.rect());
    for (const QRect& r : rest)
        painter.fillRect(r, QColor::fromRgb(m_backColor));
}

} // namespace forms
