#include "platform/forms/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace forms::Screen {

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double DefaultDotsPerInch = 96.0;

QScreen* Primary() {
    return QGuiApplication::primaryScreen();
}
} // namespace

double TwipsPerPixelX() {
    const QScreen* screen = Primary();
    const double dpi = screen ? screen->logicalDotsPerInchX() : DefaultDotsPerInch;
    return TwipsPerInch / (dpi > 0 ? dpi : DefaultDotsPerInch);
}

double TwipsPerPixelY() {
    const QScreen* screen = Primary();
    const double dpi = screen ? screen->logicalDotsPerInchY() : DefaultDotsPerInch;
    return TwipsPerInch / (dpi > 0 ? dpi : DefaultDotsPerInch);
}

double Width() {
    const QScreen* screen = Primary();
    return screen ? screen->geometry().width() * TwipsPerPixelX() : 0.0;
}

double Height() {
    const QScreen* screen = Primary();
    return screen ? screen->geometry().height() * TwipsPerPixelY() : 0.0;
}

} // namespace forms::Screen
