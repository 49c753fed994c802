#include "platform/forms/detail/ScreenWriter.h"

#include "platform/forms/detail/FormsState.h"
#include "platform/forms/detail/Logging.h"
#include "platform/win32/detail/X11Connection.h"

#include <QCoreApplication>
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

namespace forms::detail {

namespace {

// Through the socket, each request carries at most this many pixels, and a write of more is
// left to the toolkit's shared-memory flush, which then costs less.
constexpr size_t StripPixels = 64 * 1024;
constexpr int64_t MaximumSocketPixels = 64 * 1024;

// The shared segment holds a whole write, packed rectangle after rectangle: a scene's
// changes even when stretched over a large screen.
constexpr int64_t SegmentPixels = 1024 * 1024;

// Why a write goes through the socket, said once a process.
void LogSocketFallback(const char* reason) {
    FormsState& state = State();
    if (state.socketFallbackLogged)
        return;
    state.socketFallbackLogged = true;
    qCWarning(lcForms) << "window images are written through the X socket:" << reason;
}

// A memory segment the X server reads the pixels from, when it shares memory with the
// program (a local server). The server may still be reading a write when the next one
// comes; each write therefore ends with a round-trip request whose reply, long in by the
// next write, says that the server is done with the segment.
class SharedSegment {
  public:
    // The segment, or null where the server shares no memory or the toolkit is told not to
    // use it (QT_XCB_NO_MITSHM, which this follows too).
    static std::unique_ptr<SharedSegment> Make(xcb_connection_t* connection) {
        if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
            LogSocketFallback("QT_XCB_NO_MITSHM is set");
            return nullptr;
        }
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
        if (shm == nullptr || !shm->present) {
            LogSocketFallback("the server has no MIT-SHM extension");
            return nullptr;
        }
        std::unique_ptr<SharedSegment> segment(new SharedSegment(connection));
        if (segment->m_pixels == nullptr)
            return nullptr;
        return segment;
    }

    ~SharedSegment() {
        if (m_attached) {
            WaitForServer();
            xcb_shm_detach(m_connection, m_segment);
            xcb_flush(m_connection);
        }
        if (m_pixels != nullptr)
            shmdt(m_pixels);
    }
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    // The connection has gone with the toolkit: only the program's side is left to free.
    void Abandon() {
        m_attached = false;
        m_fencePending = false;
    }

    uint32_t* Pixels() {
        WaitForServer();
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
        const int id = shmget(IPC_PRIVATE, SegmentPixels * sizeof(uint32_t), IPC_CREAT | 0600);
        if (id < 0) {
            LogSocketFallback("no shared memory segment could be made");
            return;
        }
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            LogSocketFallback("the shared memory segment could not be mapped");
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
            LogSocketFallback("the server refused the shared memory segment");
            return;
        }
        m_pixels = static_cast<uint32_t*>(address);
        m_attached = true;
    }

    void WaitForServer() {
        if (m_fencePending) {
            std::free(xcb_get_input_focus_reply(m_connection, m_fence, nullptr));
            m_fencePending = false;
        }
    }

    xcb_connection_t* m_connection;
    xcb_shm_seg_t m_segment = 0;
    uint32_t* m_pixels = nullptr;
    bool m_attached = false;
    xcb_get_input_focus_cookie_t m_fence{};
    bool m_fencePending = false;
};

} // namespace

// What the writers of one X connection share: one graphics context for every window of the
// default depth, and the shared segment. It goes with the last writer that holds it; when
// the toolkit's connection has gone first, only the program's side of it is freed.
class XConnection {
  public:
    // The cache of the toolkit's current connection, made when no writer holds one.
    static std::shared_ptr<XConnection> For(QNativeInterface::QX11Application& x11) {
        FormsState& state = State();
        std::shared_ptr<XConnection> cached = state.xConnection.lock();
        if (cached && cached->m_connection == x11.connection())
            return cached;
        auto made = std::make_shared<XConnection>(x11.display(), x11.connection());
        state.xConnection = made;
        return made;
    }

    XConnection(Display* display, xcb_connection_t* connection)
        : m_display(display), m_connection(connection) {
        XGCValues values{};
        values.graphics_exposures = False;
        m_context = XCreateGC(display, DefaultRootWindow(display), GCGraphicsExposures, &values);
        // Out now, so that the writes, which go through the toolkit's connection, find the
        // context at the server.
        XFlush(display);
        m_segment = SharedSegment::Make(connection);
    }

    ~XConnection() {
        if (!Live()) {
            if (m_segment)
                m_segment->Abandon();
            return;
        }
        m_segment.reset();
        XFreeGC(m_display, m_context);
        XFlush(m_display);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Whether this is the toolkit's connection still.
    bool Live() const {
        QNativeInterface::QX11Application* x11 = win32::detail::X11Application();
        return x11 != nullptr && x11->connection() == m_connection;
    }

    xcb_connection_t* Connection() const { return m_connection; }
    bool On(const xcb_connection_t* connection) const { return connection == m_connection; }
    GC Context() const { return m_context; }
    SharedSegment* Segment() const { return m_segment.get(); }

  private:
    Display* m_display;
    xcb_connection_t* m_connection;
    GC m_context = nullptr;
    std::unique_ptr<SharedSegment> m_segment;
};

namespace {

// The stretch of source's srcRect onto destRect, as far as it covers area, into pixels
// laid out as area's rows.
void StretchInto(uint32_t* pixels, const gdi::Surface& source, const gdi::Rect& srcRect,
                 const gdi::Rect& destRect, const QRect& area) {
    const gdi::Rect shifted{destRect.x - area.left(), destRect.y - area.top(), destRect.width,
                            destRect.height};
    gdi::Surface out(pixels, area.width(), area.height(), area.width());
    gdi::StretchCopy(source, srcRect, out, shifted, {0, 0, area.width(), area.height()});
}

} // namespace

ScreenWriter::ScreenWriter(QWidget& widget, Target target) : m_widget(widget), m_target(target) {
    if (m_target == Target::OwnWindow && win32::detail::X11Application() != nullptr &&
        QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
}

ScreenWriter::~ScreenWriter() {
    if (m_watched)
        m_watched->removeEventFilter(this);
    if (m_filtering && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// The window takes the surface's pixels as they are: depth 24, red, green and blue in the
// low three bytes of a 32-bit little-endian pixel. Asked once per X window.
bool ScreenWriter::Usable(Display* display, unsigned long id) {
    if (id == 0)
        return false;
    if (id == m_window)
        return m_windowUsable;
    m_window = id;
    m_windowUsable = false;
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
    return m_windowUsable;
}

bool ScreenWriter::Write(const gdi::Surface& source, const gdi::Rect& srcRect,
                         const gdi::Rect& destRect, const std::vector<QRect>& rects) {
    // Pixels that would sample outside the source keep what the window showed, which only
    // the toolkit's path knows.
    if (!source.HasPixels() || srcRect.x < 0 || srcRect.y < 0 ||
        int64_t{srcRect.x} + srcRect.width > source.Width() ||
        int64_t{srcRect.y} + srcRect.height > source.Height())
        return false;
    QNativeInterface::QX11Application* x11 = win32::detail::X11Application();
    if (x11 == nullptr)
        return false;
    const bool own = m_target == Target::OwnWindow;
    QWidget* top = m_widget.window();
    QWindow* window = own ? nullptr : top->windowHandle();
    if (own) {
        if (!Usable(x11->display(), static_cast<unsigned long>(m_widget.internalWinId())))
            return false;
    } else if (!m_widget.isVisible() || window == nullptr || !window->isExposed() ||
               !Usable(x11->display(), static_cast<unsigned long>(window->winId()))) {
        return false;
    }
    if (!m_connection || !m_connection->On(x11->connection()))
        m_connection = XConnection::For(*x11);
    SharedSegment* segment = m_connection->Segment();

    // Each rectangle as it is where nothing covers the widget (the usual case), else its
    // uncovered parts. An own window is the widget's whole: what covers it is the X server's
    // business.
    const QRegion uncovered = own ? QRegion(m_widget.rect()) : m_widget.visibleRegion();
    const bool whole = uncovered.rectCount() == 1 && uncovered.boundingRect() == m_widget.rect();
    std::vector<QRect>& visible = m_pieces;
    visible.clear();
    for (const QRect& r : rects) {
        if (whole && own) {
            if (const QRect inside = r & m_widget.rect(); !inside.isEmpty())
                visible.push_back(inside);
            continue;
        }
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
    // Nothing else paints an own window, so a write too large for the segment goes through
    // the socket in strips; elsewhere it is left to the toolkit. A small write to an own
    // window, the usual one, goes through the socket too: unlike the segment, that asks for no
    // reply from the server each time.
    if (own) {
        if (segment != nullptr && (pixels > SegmentPixels || pixels <= MaximumSocketPixels))
            segment = nullptr;
    } else if (pixels > (segment != nullptr ? SegmentPixels : MaximumSocketPixels)) {
        return false;
    }

    if (!own && m_watched != window) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window;
        window->installEventFilter(this);
    }
    const QPoint offset = own ? QPoint(0, 0) : m_widget.mapTo(top, QPoint(0, 0));
    GC context = m_connection->Context();
    if (segment != nullptr) {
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
        m_storeStale = !own;
        return true;
    }

    // Straight through the toolkit's connection, as the segment's writes go.
    xcb_connection_t* connection = m_connection->Connection();
    const auto gc = static_cast<xcb_gcontext_t>(XGContextFromGC(context));
    std::vector<uint32_t>& scratch = m_scratch;
    for (const QRect& r : visible) {
        const int rowsPerStrip = std::max(1, static_cast<int>(StripPixels / r.width()));
        for (int y = r.top(); y <= r.bottom(); y += rowsPerStrip) {
            const QRect strip(r.left(), y, r.width(), std::min(rowsPerStrip, r.bottom() + 1 - y));
            scratch.resize(static_cast<size_t>(strip.width()) * strip.height());
            StretchInto(scratch.data(), source, srcRect, destRect, strip);
            xcb_put_image(
                connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(m_window), gc,
                static_cast<uint16_t>(strip.width()), static_cast<uint16_t>(strip.height()),
                static_cast<int16_t>(offset.x() + strip.left()),
                static_cast<int16_t>(offset.y() + strip.top()), 0, 24,
                static_cast<uint32_t>(scratch.size() * sizeof(uint32_t)),
                reinterpret_cast<const uint8_t*>(scratch.data()));
        }
    }
    xcb_flush(connection);
    m_storeStale = !own;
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

// The exposes of an own window while the toolkit does not paint it, gathered until the last
// of a series.
bool ScreenWriter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_EXPOSE)
        return false;
    const auto* expose = static_cast<const xcb_expose_event_t*>(message);
    if (expose->window == 0 || expose->window != m_widget.internalWinId() || m_widget.isVisible())
        return false;
    m_exposed += QRect(expose->x, expose->y, expose->width, expose->height);
    if (expose->count == 0) {
        const QRegion exposed = m_exposed;
        m_exposed = QRegion();
        if (Exposed)
            Exposed(exposed);
    }
    return false;
}

} // namespace forms::detail
