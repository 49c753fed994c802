#pragma once
#include "platform/win32/gdi32.h"
#include <QObject>
#include <QPointer>
#include <QRect>
#include <vector>

class QWidget;
class QWindow;

namespace forms {

// Writes a stretch straight into a widget's X window, past the toolkit's paint machinery:
// the per-frame path of a picture box that draws on the screen. Each frame then costs the
// pixels that changed and one request per area, with no paint event, painter or round trip.
//
// The toolkit's backing store no longer holds what the window shows once this has written,
// and the toolkit flushes that store on an expose; so the writer repaints the widget through
// the toolkit (from the kept source) ahead of every expose of its window after a write.
class ScreenWriter : public QObject {
  public:
    explicit ScreenWriter(QWidget& widget);
    ~ScreenWriter() override;
    ScreenWriter(const ScreenWriter&) = delete;
    ScreenWriter& operator=(const ScreenWriter&) = delete;

    // Writes the rectangles (widget coordinates, inside the widget; they may overlap) of the
    // stretch of source's srcRect onto destRect (widget coordinates). False, having written
    // nothing, where it cannot: not on X11, the window not exposed or not 24-bit true colour in the
    // 32-bit layout, or srcRect not inside the source. Parts of the widget that others cover are
    // left out.
    bool Write(const gdi::Surface& source, const gdi::Rect& srcRect, const gdi::Rect& destRect,
               const std::vector<QRect>& rects);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& m_widget;
    QPointer<QWindow> m_watched;
    unsigned long m_window = 0; // the X window the checks below were made for
    void* m_visual = nullptr;   // its visual
    bool m_windowUsable = false;
    bool m_storeStale = false;
    bool Usable(QWindow* window);
};

} // namespace forms
