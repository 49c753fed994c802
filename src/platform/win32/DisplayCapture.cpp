/*
 * Copies the X root window into a buffer of 0xRRGGBB pixels on construction and attaches that
 * buffer to a surface. ReadRoot fetches the image from the server and converts it row by row. If
 * that fails, or there is no X display but Qt has a primary screen, the buffer is black at the
 * screen's size. The surface points into the capture's own buffer, so the destructor detaches it
 * before the pixels go.
 */
#include "platform/win32/DisplayCapture.h"

#include "platform/win32/Logging.h"
#include "platform/win32/detail/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <qguiapplication_platform.h>

#include <bit>

// Xlib last: its macros would break Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gdi {

namespace {

Display* XDisplay() {
    auto* x11 = win32::detail::X11Application();
    return x11 != nullptr ? x11->display() : nullptr;
}

// The value of one channel of an X pixel, scaled to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    // Wide fields drop their low bits: 10-bit 1023 becomes 1023 >> 2 = 255. Narrow ones are
    // stretched so that full stays full: with mask 0xF800 the shift is 11 and 31 becomes 31 * 255
    // / 31 = 255.
    if (bits >= 8)
        return static_cast<uint32_t>(value >> (bits - 8));
    return static_cast<uint32_t>(value * 255 / ((1ul << bits) - 1));
}

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The root window's pixels into pixels (width x height); false when the server refuses.
bool ReadRoot(Display* display, std::vector<uint32_t>& pixels, int& width, int& height) {
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    // A failing request must not reach Xlib's default handler, which ends the process.
    XSync(display, False);
    // The handler is process-wide. The sync before this line delivers errors of earlier requests
    // to the old handler, and the sync before the restore makes sure an error of this request
    // arrives while it is still ignored.
    auto* previous = XSetErrorHandler(&IgnoreError);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image == nullptr)
        return false;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Pixels already laid out as 0xRRGGBB in 32-bit units are copied with only the top byte
    // cleared; other layouts take the slower XGetPixel path.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->byte_order == LSBFirst;
    for (int y = 0; y < height; ++y) {
        uint32_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (direct) {
            // Rows are found by bytes_per_line, since the server may pad them beyond width * 4
            // bytes.
            const auto* in =
                reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < width; ++x)
                out[x] = in[x] & 0xFFFFFF;
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            out[x] = Channel(pixel, image->red_mask) << 16 |
                     Channel(pixel, image->green_mask) << 8 | Channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

} // namespace

DisplayCapture::DisplayCapture() {
    int width = 0, height = 0;
    if (Display* display = XDisplay()) {
        if (!ReadRoot(display, m_pixels, width, height)) {
            qCWarning(lcWin32) << "the screen could not be read; the capture is black";
            // ReadRoot sets width and height before its request can fail, so they are valid here.
            m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        }
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr && QGuiApplication::primaryScreen() != nullptr) {
        const QSize size = QGuiApplication::primaryScreen()->geometry().size();
        width = size.width();
        height = size.height();
        m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    // With neither an X display nor a Qt screen the buffer stays empty and nothing is attached.
    if (!m_pixels.empty())
        m_surface->Attach(m_pixels.data(), width, height, width);
}

// Whoever still holds the surface finds no pixels once they are gone.
DisplayCapture::~DisplayCapture() {
    m_surface->Attach(nullptr, 0, 0, 0);
}

} // namespace gdi
