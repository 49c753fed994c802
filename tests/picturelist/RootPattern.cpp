/*
 * Draws a known picture on the X root window and reads areas of that window back as 24-bit
 * colours. Pattern works out each pixel from its coordinates, so a caller can tell what any spot
 * should show without keeping the picture. Painting and reading each open their own connection and
 * close it on every path, and both report failure by an empty result.
 */
#include "RootPattern.h"

#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

uint32_t Pattern(int x, int y) {
    // The last term lifts every other 16x16 square: (15, 0) gives 0x0F1E2D, while (16, 0) gives
    // 0x102030 plus 0x800000, which is 0x902030.
    return (static_cast<uint32_t>(x) * 0x010203u + static_cast<uint32_t>(y) * 0x030507u +
            ((x / 16 + y / 16) % 2 ? 0x800000u : 0u)) &
           0xFFFFFFu;
}

QSize PaintRootPattern() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    if (DefaultDepth(display, screen) != 24) {
        XCloseDisplay(display);
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = Pattern(x, y);
    XImage* image =
        XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                     reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width),
                     static_cast<unsigned>(height), 32, width * 4);
    if (image == nullptr) {
        XCloseDisplay(display);
        return {};
    }
    XPutImage(display, RootWindow(display, screen), DefaultGC(display, screen), image, 0, 0, 0, 0,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    // XDestroyImage would free this memory too, and the vector would then release it a second
    // time.
    image->data = nullptr; // the vector owns the pixels
    XDestroyImage(image);
    XSync(display, False);
    XCloseDisplay(display);
    return {width, height};
}

std::vector<uint32_t> ReadRootArea(const QRect& area) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(),
                              static_cast<unsigned>(area.width()),
                              static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (image != nullptr) {
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}
