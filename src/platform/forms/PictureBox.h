#pragma once
#include "platform/forms/Control.h"
#include <QImage>
#include <QRegion>
#include <memory>

class QPainter;

namespace forms {

class PictureSurface;
class PictureWidget;

// PictureBox: a picture, pixel scale, auto size, kept image (AutoRedraw) or drawing straight
// on the screen, visibility, z-order and a device context.
// With AutoRedraw on, hDC is a memory surface the size of the box holding its image (the
// picture drawn at the top left over the back colour). With it off, hDC is a window surface:
// StretchBlt onto it is painted into the window's backing store, and the box repaints from
// the last presented source on expose.
class PictureBox : public Control {
  public:
    explicit PictureBox(Form& form);
    ~PictureBox() override;

    // Loads a picture from a file or a Qt resource path (":/assets/...").
    void LoadPicture(const QString& path);
    // Sets the picture from another box's picture (a copy).
    void SetPicture(const PictureBox& other);
    const QImage& Picture() const { return m_picture; }

    void SetBorder(bool on);
    void SetBackColor(uint32_t rgb);
    void SetAutoRedraw(bool on);
    void SetAutoSize(bool on);
    void SetScaleModePixel(bool on);

    // The device context; stays the same while the box lives.
    HDC hDC();

    // The kept image (AutoRedraw on), for tests and the toolkit.
    const QImage& Image() const { return m_image; }

  protected:
    bool PixelScale() const override { return m_pixelScale; }
    void Resized() override;

  private:
    QImage m_picture;
    QImage m_image;
    std::unique_ptr<PictureSurface> m_surface;
    uint32_t m_backColor = 0xFFFFFF;
    bool m_autoRedraw = false;
    bool m_autoSize = false;
    bool m_pixelScale = false;
    bool m_border = false;
    void Rebuild();
    void TakePicture(QImage picture);
    void Paint(QPainter& painter, const QRegion& region);
    friend class PictureSurface;
    friend class PictureWidget;
};

} // namespace forms
