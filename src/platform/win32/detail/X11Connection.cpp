/*
 * Hands out Qt's X11 interface, or null off the xcb platform.
 */
#include "platform/win32/detail/X11Connection.h"

namespace win32::detail {

QNativeInterface::QX11Application* X11Application() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The cast gives null both without an application and for a non-GUI one.
    if (application == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return application->nativeInterface<QNativeInterface::QX11Application>();
}

} // namespace win32::detail
