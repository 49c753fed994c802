#pragma once
#include "platform/win32/gdi32.h"
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QWindow;
struct _XDisplay;

namespace forms::detail {

class XConnection;

// Writes a stretch straight into a widget's X window, past the toolkit's paint machinery:
// the per-frame path of a window image. Each frame then costs the pixels that changed and
// one request per area, with no paint event, painter or round trip.
//
// The toolkit's backing store no longer holds what the window shows once this has written,
// and the toolkit flushes that store on an expose; so the writer has the widget repainted
// through the toolkit ahead of every expose of its window after a write.
//
// A writer for an own window serves a widget's native window that the toolkit does not paint
// (a hidden widget whose window another program shows): it writes into that window itself, at
// its own coordinates, and hands each expose of that window to Exposed.
class ScreenWriter : public QObject, public QAbstractNativeEventFilter {
  public:
    enum class Target { TopLevel, OwnWindow };
    explicit ScreenWriter(QWidget& widget, Target target = Target::TopLevel);
    ~ScreenWriter() override;
    ScreenWriter(const ScreenWriter&) = delete;
    ScreenWriter& operator=(const ScreenWriter&) = delete;

    // Writes the rectangles (widget coordinates, inside the widget; they may overlap) of the
    // stretch of source's srcRect onto destRect (widget coordinates). False, having written
    // nothing, where it cannot: not on X11, the window not exposed or not 24-bit true colour
    // in the 32-bit layout, or srcRect not inside the source. Parts of the widget that others
    // cover are left out. An own window need only exist and take those pixels; the widget
    // need not be visible.
    bool Write(const gdi::Surface& source, const gdi::Rect& srcRect, const gdi::Rect& destRect,
               const std::vector<QRect>& rects);

    // For an own window: called with the area (widget coordinates) of each expose of it while
    // the widget is hidden, once the server has sent the whole of that expose.
    std::function<void(const QRegion&)> Exposed;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    QWidget& m_widget;
    Target m_target;
    bool m_filtering = false;
    QRegion m_exposed;
    QPointer<QWindow> m_watched;
    // The graphics context and shared segment of the toolkit's connection, shared with the
    // other writers on it.
    std::shared_ptr<XConnection> m_connection;
    unsigned long m_window = 0; // the X window the checks below were made for
    bool m_windowUsable = false;
    bool m_storeStale = false;
    // Reused from write to write.
    std::vector<QRect> m_pieces;
    std::vector<uint32_t> m_scratch;
    bool Usable(_XDisplay* display, unsigned long id);
};

} // namespace forms::detail
