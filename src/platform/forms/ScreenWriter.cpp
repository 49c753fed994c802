#include "platform/forms/ScreenWriter.h"

#include "platform/forms/X11Hints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace {
// Named before the X headers, which define Expose as a macro.
constexpr QEvent::Type ExposeEvent = QEvent::Expose;
} // namespace

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace forms {

namespace {

// Through the socket, each request carries at most this many pixels, and a write of more is
// left to the toolkit's shared-memory flush, which then costs less.
constexpr size_t StripPixels = 64 * 1024;
constexpr int64_t MaximumSocketPixels = 64 * 1024;

// The shared segment holds a whole write, packed rectangle after rectangle: a scene's
// changes even when stretched over a large screen.
constexpr int64_t SegmentPixels = 1024 * 1024;

Display* XDisplay() {
    QNativeInterface::QX11Application* x11 = X11Application();
    return x11 != nullptr ? x11->display() : nullptr;
}

// One graphics context for every window of the default depth, made on first use.
GC SharedContext(Display* display) {
    static Display* madeFor = nullptr;
    static GC context = nullptr;
    if (context == nullptr || madeFor != display) {
        XGCValues values{};
        values.graphics_exposures = False;
        context = XCreateGC(display, DefaultRootWindow(display), GCGraphicsExposures, &values);
        madeFor = display;
    }
    return context;
}

// A memory segment the X server reads the pixels from, when it shares memory with the
// program (a local server). The server may still be reading a write when the next one
// comes; each write therefore ends with a round-trip request whose reply, long in by the
// next write, says that the server is done with the segment.
class SharedSegment {
  public:
    // The segment of this connection, or null where the server shares no memory or the
    // toolkit is told not to use it (QT_XCB_NO_MITSHM, which this follows too).
    static SharedSegment* For(xcb_connection_t* connection) {
        static SharedSegment* segment = nullptr;
        static xcb_connection_t* triedFor = nullptr;
        if (triedFor != connection) {
            triedFor = connection;
            segment = nullptr;
            if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
                return nullptr;
            auto* made = new SharedSegment(connection);
            if (made->m_pixels != nullptr)
                segment = made;
            else
                delete made;
        }
        return segment;
    }

    uint32_t* Pixels() {
        if (m_fencePending) {
            std::free(xcb_get_input_focus_reply(m_connection, m_fence, nullptr));
            m_fencePending = false;
        }
        return m_pixels;
    }

    void Put(xcb_window_t window, xcb_gcontext_t context, const QRect& area, size_t offset, int x,
             int y) {
        const auto width = static_cast<uint16_t>(area.width());
        const auto height = static_cast<uint16_t>(area.height());
        xcb_shm_put_image(m_connection, window, context, width, height, 0, 0, width, height,
                          static_cast<int16_t>(x), static_cast<int16_t>(y), 24,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment,
                          static_cast<uint32_t>(offset * sizeof(uint32_t)));
    }

    void Finish() {
        m_fence = xcb_get_input_focus(m_connection);
        m_fencePending = true;
        xcb_flush(m_connection);
    }

  private:
    explicit SharedSegment(xcb_connection_t* connection) : m_connection(connection) {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
        if (shm == nullptr || !shm->present)
            return;
        const int id = shmget(IPC_PRIVATE, SegmentPixels * sizeof(uint32_t), IPC_CREAT | 0600);
        if (id < 0)
            return;
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return;
        }
        m_segment = xcb_generate_id(connection);
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_checked(connection, m_segment,
                                                                 static_cast<uint32_t>(id), 1));
        // Marked for removal now: it goes when both sides have let go of it.
        shmctl(id, IPC_RMID, nullptr);
        if (error != nullptr) {
            std::free(error);
            shmdt(address);
            return;
        }
        m_pixels = static_cast<uint32_t*>(address);
    }

    xcb_connection_t* m_connection;
    xcb_shm_seg_t m_segment = 0;
    uint32_t* m_pixels = nullptr;
    xcb_get_input_focus_cookie_t m_fence{};
    bool m_fencePending = false;
};

std::vector<QRect>& Pieces() {
    static std::vector<QRect> pieces;
    return pieces;
}

std::vector<uint32_t>& Scratch() {
    static std::vector<uint32_t> pixels;
    return pixels;
}

// The stretch of source's srcRect onto destRect, as far as it covers area, into pixels
// laid out as area's rows.
void StretchInto(uint32_t* pixels, const gdi::Surface& source, const gdi::Rect& srcRect,
                 const gdi::Rect& destRect, const QRect& area) {
    const gdi::Rect shifted{destRect.x - area.left(), destRect.y - area.top(), destRect.width,
                            destRect.height};
    gdi::StretchCopy(source, srcRect, pixels, area.width(), area.width(), area.height(), shifted,
                     {0, 0, area.width(), area.height()});
}

} // namespace

ScreenWriter::ScreenWriter(QWidget& widget) : m_widget(widget) {}

ScreenWriter::~ScreenWriter() {
    if (m_watched)
        m_watched->removeEventFilter(this);
}

// The window takes the surface's pixels as they are: depth 24, red, green and blue in the
// low three bytes of a 32-bit little-endian pixel. Asked once per X window.
bool ScreenWriter::Usable(QWindow* window) {
    Display* display = XDisplay();
    if (display == nullptr || window == nullptr)
        return false;
    const auto id = static_cast<unsigned long>(window->winId());
    if (id == m_window)
        return m_windowUsable;
    m_window = id;
    m_windowUsable = false;
    m_visual = nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes) == 0 || attributes.depth != 24 ||
        attributes.depth != DefaultDepth(display, DefaultScreen(display)))
        return false;
    const Visual* visual = attributes.visual;
    if (visual == nullptr || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF)
        return false;
    XImage* probe = XCreateImage(display, attributes.visual, 24, ZPixmap, 0, nullptr, 1, 1, 32, 0);
    if (probe == nullptr)
        return false;
    m_windowUsable =
        probe->bits_per_pixel == 32 &&
        probe->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    XDestroyImage(probe);
    m_visual = attributes.visual;
    return m_windowUsable;
}

bool ScreenWriter::Write(const gdi::Surface& source, const gdi::Rect& srcRect,
                         const gdi::Rect& destRect, const std::vector<QRect>& rects) {
    // Pixels that would sample outside the source keep what the window showed, which only
    // the toolkit's path knows.
    if (source.bits == nullptr || srcRect.x < 0 || srcRect.y < 0 ||
        int64_t{srcRect.x} + srcRect.width > source.width ||
        int64_t{srcRect.y} + srcRect.height > source.height)
        return false;
    QWidget* top = m_widget.window();
    QWindow* window = top->windowHandle();
    if (!m_widget.isVisible() || window == nullptr || !window->isExposed() || !Usable(window))
        return false;
    QNativeInterface::QX11Application* x11 = X11Application();
    Display* display = x11->display();
    SharedSegment* segment = SharedSegment::For(x11->connection());

    // Each rectangle as it is where nothing covers the widget (the usual case), else its
    // uncovered parts.
    const QRegion uncovered = m_widget.visibleRegion();
    const bool whole = uncovered.rectCount() == 1 && uncovered.boundingRect() == m_widget.rect();
    std::vector<QRect>& visible = Pieces();
    visible.clear();
    for (const QRect& r : rects) {
        if (whole) {
            visible.push_back(r);
            continue;
        }
        for (const QRect& part : QRegion(r) & uncovered)
            visible.push_back(part);
    }
    int64_t pixels = 0;
    for (const QRect& r : visible)
        pixels += int64_t{r.width()} * r.height();
    if (pixels > (segment != nullptr ? SegmentPixels : MaximumSocketPixels))
        return false;

    if (m_watched != window) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window;
        window->installEventFilter(this);
    }
    const QPoint offset = m_widget.mapTo(top, QPoint(0, 0));
    GC context = SharedContext(display);
    if (segment != nullptr) {
        // Xlib's queued requests go out first, so the context exists for the server.
        XFlush(display);
        uint32_t* memory = segment->Pixels();
        size_t used = 0;
        for (const QRect& r : visible) {
            StretchInto(memory + used, source, srcRect, destRect, r);
            segment->Put(static_cast<xcb_window_t>(m_window),
                         static_cast<xcb_gcontext_t>(XGContextFromGC(context)), r, used,
                         offset.x() + r.left(), offset.y() + r.top());
            used += static_cast<size_t>(r.width()) * r.height();
        }
        segment->Finish();
        m_storeStale = true;
        return true;
    }

    std::vector<uint32_t>& scratch = Scratch();
    for (const QRect& r : visible) {
        const int rowsPerStrip = std::max(1, static_cast<int>(StripPixels / r.width()));
        for (int y = r.top(); y <= r.bottom(); y += rowsPerStrip) {
            const QRect strip(r.left(), y, r.width(), std::min(rowsPerStrip, r.bottom() + 1 - y));
            scratch.resize(static_cast<size_t>(strip.width()) * strip.height());
            StretchInto(scratch.data(), source, srcRect, destRect, strip);
            XImage* image = XCreateImage(display, static_cast<Visual*>(m_visual), 24, ZPixmap, 0,
                                         reinterpret_cast<char*>(scratch.data()), strip.width(),
                                         strip.height(), 32, strip.width() * 4);
            if (image == nullptr)
                return false;
            XPutImage(display, m_window, context, image, 0, 0, offset.x() + strip.left(),
                      offset.y() + strip.top(), strip.width(), strip.height());
            image->data = nullptr; // the scratch is not Xlib's to free
            XDestroyImage(image);
        }
    }
    XFlush(display);
    m_storeStale = true;
    return true;
}

// Ahead of the toolkit's handling of an expose, which flushes its store: have the widget
// repainted into the store first, so the flush shows the kept source.
bool ScreenWriter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watched && event->type() == ExposeEvent && m_storeStale) {
        m_storeStale = false;
        m_widget.update();
    }
    return false;
}

} // namespace forms
