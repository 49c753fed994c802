#pragma once
#include "platform/win32/gdi32.h"
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QWidget;

namespace forms::detail {

class ScreenWriter;

// What a widget shows on the screen of a source surface: the one owner of that image. A
// client (a picture box drawing on the screen, or any widget that shows a surface) presents
// a stretch of a source onto the widget; the image works out what changed since its last
// present, writes that straight into the X window where it can, else has the toolkit
// repaint it, and paints the widget whole from the source when the toolkit asks (an
// expose). It holds the source weakly: once the source is gone, the area is the client's
// to paint, as is all that no present covers.
//
//     image.Present(surface, {0, 0, 640, 480}, {0, 0, 1920, 1080});   // each frame
//     void paintEvent(QPaintEvent* e) { QPainter p(this);             // the client widget
//         for (const QRect& r : image.Paint(p, e->region())) p.fillRect(r, back); }
//
// A DC over the image (gdi::DeviceContext::Select(image)) takes BitBlt and StretchBlt as
// presents.
//
// An image of an unmanaged window serves a widget with a native window of its own that the
// toolkit does not paint while the widget is hidden (one shown inside another program's
// window): there every present, whole or not, and every expose of that window is written
// straight into it. While the widget is visible it behaves as any other.
class WindowImage final : public gdi::PresentSink {
  public:
    enum class Kind { Toolkit, UnmanagedWindow };
    explicit WindowImage(QWidget& widget, Kind kind = Kind::Toolkit);
    ~WindowImage();
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // Shows the nearest-pixel stretch of source's srcRect onto destRect (widget coordinates).
    // Only source's dirty areas are repainted when this image last presented the same source
    // with the same rectangles and nobody has cleared the source's dirty record since; else
    // all of destRect. Clears the record. True unless source is null.
    bool Present(const std::shared_ptr<gdi::Surface>& source, const gdi::Rect& srcRect,
                 const gdi::Rect& destRect) override;

    // Paints the part of region (widget coordinates) that the last present covers, from its
    // source as it is now; returns the rest of region, for the client to paint.
    QRegion Paint(QPainter& painter, const QRegion& region);

  private:
    QWidget& m_widget;
    Kind m_kind;
    // The last present: its source, while that lives, the rectangles, and the stamp of the
    // clear of the source's dirty record that it made.
    std::weak_ptr<gdi::Surface> m_source;
    gdi::Rect m_sourceRect;
    gdi::Rect m_destRect;
    uint64_t m_stamp = 0;
    std::unique_ptr<ScreenWriter> m_writer;
    std::vector<QRect> m_rects; // reused from present to present
    ScreenWriter& Writer();
    // Writes the part of region that the last present covers into the unmanaged window.
    void WriteExposed(const QRegion& region);
    void PaintSource(QPainter& painter, const gdi::Surface& source, const QRegion& area);
};

} // namespace forms::detail
