#pragma once
#include "platform/win32/gdi32.h"
#include <QRegion>
#include <memory>

class QPainter;
class QWidget;

namespace forms {

class PictureBox;
class ScreenWriter;

// The device context of a picture box. With the box keeping its image it is a memory surface
// over that image; without, a window surface: a stretch onto it is remembered and painted
// from its source straight into the window's backing store, now and on every expose.
class PictureSurface : public gdi::Surface {
  public:
    explicit PictureSurface(PictureBox& box);
    ~PictureSurface() override;
    PictureSurface(const PictureSurface&) = delete;
    PictureSurface& operator=(const PictureSurface&) = delete;

    HDC Handle() const { return m_dc; }

    bool IsWindow() const override;
    void Present(gdi::Surface& source, const gdi::Rect& srcRect, const gdi::Rect& destRect,
                 bool changedOnly) override;

    // Paints the window surface's area of region (widget coordinates).
    void PaintWindow(QPainter& painter, const QRegion& region);

  private:
    PictureBox& m_box;
    HDC m_dc = 0;
    // The last presented source, while it is alive; a picture box's surface clears the
    // references to it when it goes.
    const gdi::Surface* m_source = nullptr;
    gdi::Rect m_sourceRect;
    gdi::Rect m_destRect;
    std::unique_ptr<ScreenWriter> m_writer;
    QRegion DestArea(const QRegion& region) const;
    void PaintSource(QPainter& painter, const QRegion& area);
};

} // namespace forms
