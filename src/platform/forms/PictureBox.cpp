#include "platform/forms/PictureBox.h"

#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/WindowImage.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/detail/QtText.h"
#include "platform/win32/gdi32.h"
#include <QFileInfo>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <functional>

namespace forms {

namespace {

constexpr int ErrInvalidPicture = 481;

// The widget of a picture box: paints through the box's paint function while the box lives.
class PictureWidget : public QWidget {
  public:
    std::function<void(QPainter&, const QRegion&)> paint;

  protected:
    void paintEvent(QPaintEvent* event) override {
        if (!paint)
            return;
        QPainter painter(this);
        paint(painter, event->region());
    }
};

} // namespace

// The parts of a box: the picture as loaded, the kept image and the memory surface over it,
// the window image, and the device context that names one of the two.
class PictureBox::Parts {
  public:
    explicit Parts(QWidget& widget) : window(widget) {}
    QImage picture;
    QImage image;
    std::shared_ptr<gdi::Surface> surface = std::make_shared<gdi::Surface>();
    detail::WindowImage window;
    gdi::DeviceContext dc;
    uint32_t backColor = 0xFFFFFF;
    bool autoRedraw = false;
    bool autoSize = false;
    bool pixelScale = false;

    void Paint(QPainter& painter, const QRegion& region);
};

const QImage& detail::Access::KeptImage(const PictureBox& box) {
    return box.m_parts->image;
}

PictureBox::PictureBox(Form& form) : Control(form, new PictureWidget()) {
    // Every pixel is painted by the box itself.
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent);
    m_widget->setAttribute(Qt::WA_NoSystemBackground);
    m_widget->setFocusPolicy(Qt::StrongFocus);
    m_parts = std::make_unique<Parts>(*m_widget);
    static_cast<PictureWidget*>(m_widget)->paint = [parts = m_parts.get()](QPainter& painter,
                                                                           const QRegion& region) {
        parts->Paint(painter, region);
    };
    Rebuild();
}

PictureBox::~PictureBox() {
    static_cast<PictureWidget*>(m_widget)->paint = nullptr;
    // No one may read the kept image through the surface once it goes.
    m_parts->surface->Attach(nullptr, 0, 0, 0);
}

// LoadPicture: a bitmap from a file or a resource; a missing file is error 53, a file that
// is no picture 481.
void PictureBox::LoadPicture(const std::string& path) {
    const QString name = runtime::detail::ToQString(path);
    if (!QFileInfo::exists(name))
        throw runtime::RuntimeError(runtime::ErrFileNotFound, "File not found");
    QImage picture(name);
    if (picture.isNull())
        throw runtime::RuntimeError(ErrInvalidPicture, "Invalid picture");
    // Kept as loaded (an 8-bit picture stays a quarter the size); the kept image gets it in
    // 32 bits.
    m_parts->picture = std::move(picture);
    TakePicture();
}

void PictureBox::SetPicture(const PictureBox& other) {
    m_parts->picture = other.m_parts->picture;
    TakePicture();
}

// A new picture: with auto size the box takes its size (a hidden widget gets its resize
// event only once shown, so the box rebuilds now).
void PictureBox::TakePicture() {
    const QImage& picture = m_parts->picture;
    if (m_parts->autoSize && !picture.isNull() && picture.size() != m_widget->size())
        m_widget->resize(picture.size());
    Rebuild();
}

void PictureBox::SetBorder(bool /*on*/) {}

void PictureBox::SetBackColor(uint32_t rgb) {
    m_parts->backColor = rgb & 0xFFFFFF;
    Rebuild();
}

void PictureBox::SetAutoRedraw(bool on) {
    if (on == m_parts->autoRedraw)
        return;
    m_parts->autoRedraw = on;
    Rebuild();
}

void PictureBox::SetAutoSize(bool on) {
    m_parts->autoSize = on;
    const QImage& picture = m_parts->picture;
    if (on && !picture.isNull() && picture.size() != m_widget->size()) {
        m_widget->resize(picture.size());
        Rebuild();
    }
}

void PictureBox::SetScaleModePixel(bool on) {
    m_parts->pixelScale = on;
}

HDC PictureBox::hDC() const {
    return m_parts->dc.Handle();
}

bool PictureBox::PixelScale() const {
    return m_parts->pixelScale;
}

void PictureBox::Resized() {
    Rebuild();
}

// The kept image is the back colour with the picture at the top left; the surface is
// pointed at it afresh, and the handle at the surface or the window image.
void PictureBox::Rebuild() {
    Parts& parts = *m_parts;
    const QSize size = m_widget->size();
    QImage& image = parts.image;
    if (parts.autoRedraw && !size.isEmpty()) {
        if (image.size() != size || image.format() != QImage::Format_RGB32)
            image = QImage(size, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(parts.backColor));
        if (!parts.picture.isNull()) {
            const QImage picture = parts.picture.format() == QImage::Format_RGB32
                                       ? parts.picture
                                       : parts.picture.convertToFormat(QImage::Format_RGB32);
            const int columns = std::min(picture.width(), image.width());
            const int rows = std::min(picture.height(), image.height());
            for (int y = 0; y < rows; ++y)
                std::memcpy(image.scanLine(y), picture.constScanLine(y),
                            static_cast<size_t>(columns) * 4);
        }
        parts.surface->Attach(reinterpret_cast<uint32_t*>(image.bits()), image.width(),
                              image.height(), static_cast<int>(image.bytesPerLine() / 4));
    } else {
        // Once AutoRedraw goes off, what the kept image holds stays shown under the presents,
        // until the box changes size.
        if (image.size() != size)
            image = QImage();
        parts.surface->Attach(nullptr, size.width(), size.height(), 0);
    }
    if (parts.autoRedraw)
        parts.dc.Select(parts.surface);
    else
        parts.dc.Select(parts.window);
    m_widget->update();
}

void PictureBox::Parts::Paint(QPainter& painter, const QRegion& region) {
    const QColor back = QColor::fromRgb(backColor);
    if (!autoRedraw) {
        // What no present covers shows the image kept from before, else the back colour with
        // the picture at the top left.
        const QRegion rest = window.Paint(painter, region);
        if (rest.isEmpty())
            return;
        if (!image.isNull()) {
            painter.save();
            painter.setClipRegion(rest);
            painter.drawImage(0, 0, image);
            painter.restore();
            return;
        }
        for (const QRect& r : rest)
            painter.fillRect(r, back);
        if (!picture.isNull()) {
            painter.save();
            painter.setClipRegion(rest);
            painter.drawImage(0, 0, picture);
            painter.restore();
        }
        return;
    }
    if (!image.isNull()) {
        painter.setClipRegion(region);
        painter.drawImage(0, 0, image);
    }
    const QRegion rest = region - QRegion(image.rect());
    for (const QRect& r : rest)
        painter.fillRect(r, back);
}

} // namespace forms
