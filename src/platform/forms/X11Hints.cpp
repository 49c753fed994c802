/*
 * Merges two skip states into a window's _NET_WM_STATE property: it reads the atoms already there,
 * appends whichever is absent and writes the whole list back. It has to run before the window is
 * shown, since a visible one is left untouched.
 */
#include "platform/forms/X11Hints.h"

#include <QGuiApplication>
#include <QWidget>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <vector>

namespace forms {

// The toolkit keeps the states already on an unmapped window when it adds its own (above,
// full screen) at mapping, so the two skip states are added to the property here.
void SkipTaskbar(QWidget& window) {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr || QGuiApplication::platformName() != QLatin1String("xcb") ||
        window.isVisible())
        return;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return;
    // winId() creates the native window if there is none yet, so the property has an X window to
    // sit on.
    const auto id = static_cast<::Window>(window.winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    std::vector<Atom> atoms;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, id, state, 0, 1024, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            // Xlib returns format 32 data as an array of longs, 8 bytes each on 64-bit Linux,
            // which matches Atom.
            const auto* existing = reinterpret_cast<const Atom*>(data);
            atoms.assign(existing, existing + count);
        }
        XFree(data);
    }
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const Atom atom = XInternAtom(display, name, False);
        bool present = false;
        for (Atom a : atoms)
            present = present || a == atom;
        if (!present)
            atoms.push_back(atom);
    }
    // Replace mode drops the old list, so the states read above survive only by being in atoms.
    XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    XFlush(display);
}

} // namespace forms
