#include "platform/forms/ScreenWriter.h"

#include <QEvent>
#include <QGuiApplication>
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
#include <vector>

namespace forms {

namespace {

// Each request carries at most this many pixels, so a whole-screen write needs no
// screen-sized scratch image.
constexpr size_t StripPixels = 64 * 1024;

// Above this many pixels a write goes through the socket at more cost than the toolkit's
// shared-memory flush; such writes are left to the toolkit.
constexpr int64_t MaximumPixels = 64 * 1024;

Display* XDisplay() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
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

std::vector<uint32_t>& Scratch() {
    static std::vector<uint32_t> pixels;
    return pixels;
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
                         const gdi::Rect& destRect, const QRegion& area) {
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
    Display* display = XDisplay();
    if (m_watched != window) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window;
        window->installEventFilter(this);
    }

    const QRegion visible = area & m_widget.visibleRegion();
    int64_t pixels = 0;
    for (const QRect& r : visible)
        pixels += int64_t{r.width()} * r.height();
    if (pixels > MaximumPixels)
        return false;
    const QPoint offset = m_widget.mapTo(top, QPoint(0, 0));
    GC context = SharedContext(display);
    std::vector<uint32_t>& scratch = Scratch();
    for (const QRect& r : visible) {
        const int width = r.width();
        const int rowsPerStrip = std::max(1, static_cast<int>(StripPixels / width));
        for (int y = r.top(); y <= r.bottom(); y += rowsPerStrip) {
            const int rows = std::min(rowsPerStrip, r.bottom() + 1 - y);
            scratch.resize(static_cast<size_t>(width) * rows);
            // The strip's own coordinates: the destination rectangle shifted by its corner.
            const gdi::Rect shifted{destRect.x - r.left(), destRect.y - y, destRect.width,
                                    destRect.height};
            gdi::StretchCopy(source, srcRect, scratch.data(), width, width, rows, shifted,
                             {0, 0, width, rows});
            XImage* image =
                XCreateImage(display, static_cast<Visual*>(m_visual), 24, ZPixmap, 0,
                             reinterpret_cast<char*>(scratch.data()), width, rows, 32, width * 4);
            if (image == nullptr)
                return false;
            XPutImage(display, m_window, context, image, 0, 0, offset.x() + r.left(),
                      offset.y() + y, width, rows);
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
