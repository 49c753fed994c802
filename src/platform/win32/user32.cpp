// user32: the cursor display counter, the screen-saver system parameters (keyboard and
// pointer grabs, the X server's own saver) and the search for another program's window.
#include "platform/win32/user32.h"

#include "platform/runtime/CodePage.h"

#include <QCursor>
#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <climits>
#include <optional>
#include <utility>
#include <vector>

// Xlib last: its macros (None, Bool, Status, KeyPress, True, False...) would break Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Offscreen window handles start here, well away from 0.
constexpr HWND FirstOffscreenWindow = 0x00600000;

struct User32State {
    int cursorCounter = 0;
    bool cursorOverridden = false;
    // The override cursor, while there is one, is blank (else the busy pointer).
    bool overrideBlank = false;
    // The screen's busy pointer (the toolkit's Screen.MousePointer 11).
    bool busyPointer = false;
    bool screenSaverRunning = false;
    bool keyboardGrabbed = false;
    bool pointerGrabbed = false;
    // The X server's saver timeout before it was turned off (-1: none kept, the default).
    int savedScreenSaverTimeout = -1;
    bool screenSaverActive = true;
    // The flag of the last SPI_SETSCREENSAVEACTIVE, as it was passed.
    UINT screenSaveActiveFlag = 0;
    // The offscreen table, in the order the windows were made.
    std::vector<std::pair<HWND, std::string>> offscreenWindows;
    HWND nextOffscreenWindow = FirstOffscreenWindow;
};

User32State& State() {
    static User32State state;
    return state;
}

QGuiApplication* GuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// Qt's own X connection when the program runs on X11, else null.
Display* XDisplay() {
    QGuiApplication* application = GuiApplication();
    if (application == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

// The pointer is blank exactly while the counter is below 0, on every window of the program;
// else it is the busy pointer while the screen asks for one, else each window's own. The
// program holds at most one override cursor and changes its shape, so the two settings
// never undo each other.
void ApplyCursor() {
    User32State& state = State();
    if (GuiApplication() == nullptr) {
        state.cursorOverridden = false; // the override went with the application
        return;
    }
    const bool hide = state.cursorCounter < 0;
    if (!hide && !state.busyPointer) {
        if (state.cursorOverridden)
            QGuiApplication::restoreOverrideCursor();
        state.cursorOverridden = false;
        return;
    }
    const QCursor cursor(hide ? Qt::BlankCursor : Qt::WaitCursor);
    if (!state.cursorOverridden)
        QGuiApplication::setOverrideCursor(cursor);
    else if (state.overrideBlank != hide)
        QGuiApplication::changeOverrideCursor(cursor);
    state.cursorOverridden = true;
    state.overrideBlank = hide;
}

// Grabs on the root with owner_events True: the program's own windows get their input as
// usual, no other client gets any. Asking again while a grab is held only renews it, which
// lets a window mapped since then take keys.
void TakeGrabs() {
    User32State& state = State();
    Display* display = XDisplay();
    if (display == nullptr)
        return;
    const Window root = DefaultRootWindow(display);
    state.keyboardGrabbed = XGrabKeyboard(display, root, True, GrabModeAsync, GrabModeAsync,
                                          CurrentTime) == GrabSuccess;
    state.pointerGrabbed =
        XGrabPointer(display, root, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    XFlush(display);
}

void ReleaseGrabs() {
    User32State& state = State();
    Display* display = XDisplay();
    if (display != nullptr && (state.keyboardGrabbed || state.pointerGrabbed)) {
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
    }
    state.keyboardGrabbed = false;
    state.pointerGrabbed = false;
}

void SetServerScreenSaver(bool active) {
    User32State& state = State();
    state.screenSaverActive = active;
    Display* display = XDisplay();
    if (display == nullptr)
        return;
    int timeout = 0, interval = 0, preferBlanking = 0, allowExposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &preferBlanking, &allowExposures);
    if (active) {
        // The timeout it had before it was turned off; -1 asks the server for its default.
        if (timeout == 0)
            timeout = state.savedScreenSaverTimeout > 0 ? state.savedScreenSaverTimeout : -1;
    } else {
        if (timeout != 0)
            state.savedScreenSaverTimeout = timeout;
        timeout = 0;
    }
    XSetScreenSaver(display, timeout, interval, preferBlanking, allowExposures);
    XFlush(display);
}

// Window queries over Qt's connection meet windows that vanish half way: their errors are
// caught and counted while the query runs, and the previous handler is put back after.
class XErrorTrap {
  public:
    explicit XErrorTrap(Display* display) : m_display(display) {
        XSync(m_display, False);
        m_previous = XSetErrorHandler(&XErrorTrap::Handle);
    }
    ~XErrorTrap() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

  private:
    static int Handle(Display*, XErrorEvent*) { return 0; }
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
};

// One property of a window as bytes (format 8) or as 32-bit items, with its type; nullopt when
// the window has no such property or has gone.
struct Property {
    Atom type = 0;
    int format = 0;
    std::string bytes;
    std::vector<unsigned long> items;
};

std::optional<Property> ReadProperty(Display* display, Window window, Atom name,
                                     long length = 1 << 20) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, length, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::optional<Property> result;
    if (type != 0) {
        result.emplace();
        result->type = type;
        result->format = format;
        if (data != nullptr && format == 8)
            result->bytes.assign(reinterpret_cast<const char*>(data), count);
        else if (data != nullptr && format == 32)
            result->items.assign(reinterpret_cast<const unsigned long*>(data),
                                 reinterpret_cast<const unsigned long*>(data) + count);
    }
    if (data != nullptr)
        XFree(data);
    return result;
}

struct Atoms {
    Atom clientList, netName, utf8String, wmState, compoundText;
};

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A window's title as UTF-8: _NET_WM_NAME when it has one, else WM_NAME.
std::optional<std::string> TitleOf(Display* display, Window window, const Atoms& atoms) {
    if (auto name = ReadProperty(display, window, atoms.netName);
        name && name->format == 8 && name->type == atoms.utf8String)
        return name->bytes;
    auto name = ReadProperty(display, window, XA_WM_NAME);
    if (!name || name->format != 8)
        return std::nullopt;
    if (name->type == XA_STRING)
        return Latin1ToUtf8(name->bytes);
    if (name->type == atoms.utf8String)
        return name->bytes;
    // Compound text: Xlib's own conversion.
    XTextProperty property;
    property.value = reinterpret_cast<unsigned char*>(name->bytes.data());
    property.encoding = name->type;
    property.format = 8;
    property.nitems = name->bytes.size();
    char** list = nullptr;
    int count = 0;
    std::optional<std::string> result;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
        if (count > 0 && list[0] != nullptr)
            result = list[0];
        XFreeStringList(list);
    }
    return result;
}

bool HasProperty(Display* display, Window window, Atom name) {
    return ReadProperty(display, window, name, 0).has_value();
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children) {
        result.assign(children, children + count);
    }
    if (children != nullptr)
        XFree(children);
    return result;
}

// The first window at or below window that carries WM_STATE, depth first.
std::optional<Window> ClientBelow(Display* display, Window window, const Atoms& atoms, int depth) {
    if (HasProperty(display, window, atoms.wmState))
        return window;
    if (depth > 32)
        return std::nullopt;
    for (const Window child : ChildrenOf(display, window))
        if (auto client = ClientBelow(display, child, atoms, depth + 1))
            return client;
    return std::nullopt;
}

// Every top-level client window of the display, topmost first where the stacking is known.
std::vector<Window> TopLevelClients(Display* display, const Atoms& atoms) {
    const Window root = DefaultRootWindow(display);
    if (auto list = ReadProperty(display, root, atoms.clientList);
        list && list->format == 32 && !list->items.empty())
        return {list->items.begin(), list->items.end()};
    std::vector<Window> clients;
    const std::vector<Window> children = ChildrenOf(display, root);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (auto client = ClientBelow(display, *child, atoms, 0))
            clients.push_back(*client);
        else if (HasProperty(display, *child, atoms.netName) ||
                 HasProperty(display, *child, XA_WM_NAME))
            clients.push_back(*child); // no window manager has framed it
    }
    return clients;
}

HWND FindOnX11(Display* display, const std::string& utf8Title) {
    XErrorTrap trap(display);
    const Atoms atoms{
        XInternAtom(display, "_NET_CLIENT_LIST", False),
        XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False),
        XInternAtom(display, "WM_STATE", False), XInternAtom(display, "COMPOUND_TEXT", False)};
    for (const Window window : TopLevelClients(display, atoms)) {
        const std::optional<std::string> title = TitleOf(display, window, atoms);
        if (title && *title == utf8Title)
            return static_cast<HWND>(window);
    }
    return 0;
}

} // namespace

// ShowCursor (user32)
int ShowCursor(BOOL show) {
    User32State& state = State();
    if (show && state.cursorCounter < INT_MAX)
        ++state.cursorCounter;
    else if (!show && state.cursorCounter > INT_MIN)
        --state.cursorCounter;
    ApplyCursor();
    return state.cursorCounter;
}

// SystemParametersInfoA (user32)
// Only the two screen-saver actions are known; any other fails. winIni is not used: nothing
// is stored in a user profile.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT /*winIni*/) {
    User32State& state = State();
    switch (action) {
    case SPI_SETSCREENSAVERRUNNING: {
        const bool previous = state.screenSaverRunning;
        state.screenSaverRunning = uiParam != 0;
        if (pvParam != nullptr)
            *static_cast<BOOL*>(pvParam) = previous ? TRUE : FALSE;
        if (state.screenSaverRunning)
            TakeGrabs();
        else
            ReleaseGrabs();
        return TRUE;
    }
    case SPI_SETSCREENSAVEACTIVE:
        state.screenSaveActiveFlag = uiParam;
        SetServerScreenSaver(uiParam != 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// FindWindowA (user32)
// The title must match exactly (it is code-page text; X titles are compared as UTF-8). No
// title finds nothing; the class name is not looked at.
HWND FindWindowA(const char* /*className*/, const char* windowName) {
    if (windowName == nullptr)
        return 0;
    const std::string title = windowName;
    if (Display* display = XDisplay())
        return FindOnX11(display, runtime::Cp1252ToUtf8(title));
    for (const auto& [window, windowTitle] : State().offscreenWindows)
        if (windowTitle == title)
            return window;
    return 0;
}

namespace user32 {

int CursorCounter() {
    return State().cursorCounter;
}

void ResetForTesting() {
    User32State& state = State();
    state.cursorCounter = 0;
    state.busyPointer = false;
    ApplyCursor();
    state.screenSaverRunning = false;
    ReleaseGrabs();
}

bool ScreenSaverRunning() {
    return State().screenSaverRunning;
}

void RefreshGrabs() {
    if (State().screenSaverRunning)
        TakeGrabs();
}

HWND CreateOffscreenWindow(const std::string& title) {
    User32State& state = State();
    const HWND window = state.nextOffscreenWindow++;
    state.offscreenWindows.emplace_back(window, title);
    return window;
}

void DestroyOffscreenWindow(HWND window) {
    std::erase_if(State().offscreenWindows,
                  [window](const auto& entry) { return entry.first == window; });
}

void SetOffscreenWindowTitle(HWND window, const std::string& title) {
    for (auto& [handle, windowTitle] : State().offscreenWindows) {
        if (handle == window) {
            windowTitle = title;
            return;
        }
    }
    State().offscreenWindows.emplace_back(window, title);
}

UINT ScreenSaveActiveFlag() {
    return State().screenSaveActiveFlag;
}

void SetBusyPointer(bool on) {
    State().busyPointer = on;
    ApplyCursor();
}

} // namespace user32
