/*
 * Converts between twips and pixels from the primary screen's logical dots per inch, read afresh
 * on each call, and keeps the pointer value last set.
 */
#include "platform/forms/Screen.h"

#include "platform/win32/user32.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace forms::Screen {

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double DefaultDotsPerInch = 96.0;

int16_t g_mousePointer = vbDefault;

QScreen* Primary() {
    return QGuiApplication::primaryScreen();
}
} // namespace

double TwipsPerPixelX() {
    const QScreen* screen = Primary();
    // With no primary screen, or a dpi not above zero, 96 stands in, so the division always has a
    // positive divisor.
    const double dpi = screen ? screen->logicalDotsPerInchX() : DefaultDotsPerInch;
    return TwipsPerInch / (dpi > 0 ? dpi : DefaultDotsPerInch);
}

double TwipsPerPixelY() {
    const QScreen* screen = Primary();
    const double dpi = screen ? screen->logicalDotsPerInchY() : DefaultDotsPerInch;
    return TwipsPerInch / (dpi > 0 ? dpi : DefaultDotsPerInch);
}

int TwipsToPixels(double twips, Axis axis) {
    const double perPixel = axis == Axis::Across ? TwipsPerPixelX() : TwipsPerPixelY();
    // At 15 twips per pixel, 22 twips is 1.47 and gives 1; 37.5 is 2.5 and gives 2.
    return static_cast<int>(std::lrint(twips / perPixel));
}

double PixelsToTwips(double pixels, Axis axis) {
    return pixels * (axis == Axis::Across ? TwipsPerPixelX() : TwipsPerPixelY());
}

double Width() {
    const QScreen* screen = Primary();
    // 1920 pixels at 96 dpi give 28800; without a screen the size is 0.
    return screen ? PixelsToTwips(screen->geometry().width(), Axis::Across) : 0.0;
}

double Height() {
    const QScreen* screen = Primary();
    return screen ? PixelsToTwips(screen->geometry().height(), Axis::Down) : 0.0;
}

void SetMousePointer(int16_t pointer) {
    // Kept unchecked, so MousePointer returns exactly what was set.
    g_mousePointer = pointer;
    user32::SetBusyPointer(pointer == vbHourglass);
}

int16_t MousePointer() {
    return g_mousePointer;
}

} // namespace forms::Screen
