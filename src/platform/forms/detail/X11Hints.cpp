#include "platform/forms/detail/X11Hints.h"
#include "platform/win32/detail/X11Connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <vector>

namespace forms {

namespace {

// The display to set a window's hints on, while the window is not yet mapped.
Display* DisplayFor(const QWidget& window) {
    QNativeInterface::QX11Application* x11 = win32::detail::X11Application();
    return x11 != nullptr && !window.isVisible() ? x11->display() : nullptr;
}

} // namespace

// The toolkit keeps the states already on an unmapped window when it adds its own (above,
// full screen) at mapping, so the two skip states are added to the property here.
void SkipTaskbar(QWidget& window) {
    Display* display = DisplayFor(window);
    if (display == nullptr)
        return;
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
    XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    XFlush(display);
}

void SetTitleBarParts(QWidget& window, bool controlBox, bool minMaxButtons, bool sizable) {
    Display* display = DisplayFor(window);
    if (display == nullptr)
        return;
    // The Motif window manager hints: flags, functions, decorations, input mode, status.
    enum : unsigned long {
        HintFunctions = 1,
        HintDecorations = 2,
        FunctionResize = 2,
        FunctionMove = 4,
        FunctionMinimize = 8,
        FunctionMaximize = 16,
        FunctionClose = 32,
        DecorBorder = 2,
        DecorResize = 4,
        DecorTitle = 8,
        DecorMenu = 16,
        DecorMinimize = 32,
        DecorMaximize = 64,
    };
    unsigned long functions = FunctionMove;
    unsigned long decorations = DecorBorder | DecorTitle;
    if (sizable) {
        functions |= FunctionResize;
        decorations |= DecorResize;
    }
    if (controlBox) {
        functions |= FunctionClose;
        decorations |= DecorMenu;
        if (minMaxButtons) {
            functions |= FunctionMinimize | FunctionMaximize;
            decorations |= DecorMinimize | DecorMaximize;
        }
    }
    const long hints[5] = {static_cast<long>(HintFunctions | HintDecorations),
                           static_cast<long>(functions), static_cast<long>(decorations), 0, 0};
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, static_cast<::Window>(window.winId()), atom, atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XFlush(display);
}

} // namespace forms
