#pragma once
#include <QGuiApplication>
#include <qguiapplication_platform.h>

namespace win32::detail {

// The toolkit's own X connection (its Xlib display and xcb connection) while the program runs
// on the X11 platform; null with no application or on any other platform. The one place the
// layer asks Qt for it.
QNativeInterface::QX11Application* X11Application();

} // namespace win32::detail
