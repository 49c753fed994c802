// user32: the cursor display counter, the screen-saver system parameters (keyboard and
// pointer grabs, the X server's own saver), the search for another program's window and the
// single-instance claim of a window title.
#include "platform/win32/user32.h"

#include "platform/runtime/CodePage.h"
#include "platform/win32/Logging.h"
#include "platform/win32/detail/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
// Xlib last: its macros (None, Bool, Status, KeyPress, True, False...) would break Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Offscreen window handles start here, well away from 0.
constexpr HWND FirstOffscreenWindow = 0x00600000;
// How often the grabs are asked for while the running flag is on: at the frame tick's pace
// while one is missing, and now and then once both are held, to take back a grab the toolkit
// let go of.
constexpr int GrabRetryIntervalMs = 67;
constexpr int GrabRenewIntervalMs = 1000;
// The selection whose owner marks a claimed window title, followed by the title (UTF-8).
constexpr const char* TitleClaimPrefix = "_GLISK_TITLE_CLAIM ";

// While a run lasts, key, button and motion events that another client made with XSendEvent
// are dropped before the toolkit sees them. The server marks such events (the high bit of the
// response type); input from the devices, XTEST's included, carries no mark.
class SentInputFilter : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x80) == 0)
            return false;
        switch (event->response_type & 0x7F) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
            return true;
        default:
            return false;
        }
    }
};

// All of user32's process state, in one record. It is made on first use and never destroyed,
// so none of it runs at process exit after the application has gone; ResetForTesting puts
// every field back to its start. The Qt objects in it belong to the application they were
// made under and are tracked, not owned.
class WindowWatch;
void ForgetWindowCalls();

struct User32State {
    // Cursor.
    int cursorCounter = 0;
    bool cursorOverridden = false;
    // The override cursor, while there is one, is blank (else the busy pointer).
    bool overrideBlank = false;
    // The screen's busy pointer (the toolkit's Screen.MousePointer 11).
    bool busyPointer = false;
    // The running flag and what it holds on X11.
    bool screenSaverRunning = false;
    bool keyboardGrabbed = false;
    bool pointerGrabbed = false;
    bool keyboardRefusalLogged = false;
    bool pointerRefusalLogged = false;
    QPointer<QTimer> grabKeeper;
    SentInputFilter sentInputFilter;
    QPointer<QCoreApplication> filterInstalledOn;
    // The X server's saver timeout before it was turned off (-1: none kept, the default).
    int savedScreenSaverTimeout = -1;
    bool screenSaverActive = true;
    // The flag of the last SPI_SETSCREENSAVEACTIVE, as it was passed.
    UINT screenSaveActiveFlag = 0;
    // The single-instance claim on X11: a selection owned by a window of this process, on the
    // connection it was made on.
    Display* claimDisplay = nullptr;
    unsigned long claimWindow = 0;
    // The offscreen table, in the order the windows were made.
    std::vector<std::pair<HWND, std::string>> offscreenWindows;
    HWND nextOffscreenWindow = FirstOffscreenWindow;
    // The preview's window calls. Offscreen: inner sizes of the table's windows, and the
    // parents SetParent gave. X11: the watch on the toolkit's connection (installed when first
    // needed, kept for the process; a reset empties it).
    std::map<HWND, std::pair<int, int>> offscreenSizes;
    std::map<HWND, HWND> offscreenParents;
    WindowWatch* watch = nullptr;
    bool reparentFailureLogged = false;
};

User32State& State() {
    static User32State* state = new User32State();
    return *state;
}

QGuiApplication* GuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// Qt's own X connection when the program runs on X11, else null.
Display* XDisplay() {
    auto* x11 = win32::detail::X11Application();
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

const char* GrabStatusName(int status) {
    switch (status) {
    case AlreadyGrabbed:
        return "held by another client";
    case GrabInvalidTime:
        return "invalid time";
    case GrabNotViewable:
        return "window not viewable";
    case GrabFrozen:
        return "frozen by another grab";
    default:
        return "refused";
    }
}

// Records the outcome of one grab request; a refusal is logged once until the grab is held.
void NoteGrab(const char* what, int status, bool& held, bool& refusalLogged) {
    held = status == GrabSuccess;
    if (held) {
        refusalLogged = false;
    } else if (!refusalLogged) {
        qCWarning(lcWin32, "%s grab refused (%s); trying again at every tick", what,
                  GrabStatusName(status));
        refusalLogged = true;
    }
}

// Grabs on the root with owner_events True: the program's own windows get their input as
// usual, no other client gets any. Asking again while a grab is held only renews it, which
// takes back a grab the toolkit let go of (a popup menu releases the grabs when it closes).
void TakeGrabs() {
    User32State& state = State();
    Display* display = XDisplay();
    if (display == nullptr)
        return;
    const Window root = DefaultRootWindow(display);
    NoteGrab("keyboard",
             XGrabKeyboard(display, root, True, GrabModeAsync, GrabModeAsync, CurrentTime),
             state.keyboardGrabbed, state.keyboardRefusalLogged);
    NoteGrab("pointer",
             XGrabPointer(display, root, True,
                          ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                          GrabModeAsync, None, None, CurrentTime),
             state.pointerGrabbed, state.pointerRefusalLogged);
    XFlush(display);
    if (!state.grabKeeper.isNull())
        state.grabKeeper->setInterval(state.keyboardGrabbed && state.pointerGrabbed
                                          ? GrabRenewIntervalMs
                                          : GrabRetryIntervalMs);
}

// While the flag is on and the program runs on X11: a refused grab is asked for again at
// every tick until both are held, and input that other clients send is dropped. The focus
// moving between the program's windows (a popup closing) is a cue to renew them at once.
void StartHolding() {
    User32State& state = State();
    if (XDisplay() == nullptr)
        return;
    QCoreApplication* application = QCoreApplication::instance();
    if (state.grabKeeper.isNull()) {
        auto* keeper = new QTimer(application);
        keeper->setInterval(GrabRetryIntervalMs);
        keeper->callOnTimeout([] { TakeGrabs(); });
        QObject::connect(GuiApplication(), &QGuiApplication::focusWindowChanged, keeper,
                         [] { TakeGrabs(); });
        keeper->start();
        state.grabKeeper = keeper;
    }
    TakeGrabs();
    if (state.filterInstalledOn.isNull()) {
        application->installNativeEventFilter(&state.sentInputFilter);
        state.filterInstalledOn = application;
    }
}

void StopHolding() {
    User32State& state = State();
    delete state.grabKeeper.data();
    state.grabKeeper = nullptr;
    if (!state.filterInstalledOn.isNull())
        state.filterInstalledOn->removeNativeEventFilter(&state.sentInputFilter);
    state.filterInstalledOn = nullptr;
    Display* display = XDisplay();
    // Done once the server has it: another client may ask for the grabs right after.
    if (display != nullptr && (state.keyboardGrabbed || state.pointerGrabbed)) {
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
        XSync(display, False);
    }
    state.keyboardGrabbed = false;
    state.pointerGrabbed = false;
    state.keyboardRefusalLogged = false;
    state.pointerRefusalLogged = false;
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

// Looks for a window titled utf8Title and for another claim of it, and claims it when there
// is neither, under a server grab: no other client can map a window or take the claim in
// between, so of two starts at the same moment exactly one gets it.
bool ClaimOnX11(Display* display, const std::string& utf8Title) {
    User32State& state = State();
    const std::string selectionName = TitleClaimPrefix + utf8Title;
    const Atom selection = XInternAtom(display, selectionName.c_str(), False);
    if (state.claimDisplay != display) {
        state.claimDisplay = display;
        state.claimWindow = 0;
    }
    XGrabServer(display);
    const Window owner = XGetSelectionOwner(display, selection);
    const bool ours = owner != None && owner == state.claimWindow;
    bool claimed = false;
    if ((owner == None || ours) && FindOnX11(display, utf8Title) == 0) {
        if (state.claimWindow == 0) {
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            state.claimWindow =
                XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                              CopyFromParent, CWOverrideRedirect, &attributes);
        }
        XSetSelectionOwner(display, selection, state.claimWindow, CurrentTime);
        claimed = XGetSelectionOwner(display, selection) == state.claimWindow;
    }
    XUngrabServer(display);
    XSync(display, False);
    return claimed;
}

void ReleaseClaim() {
    User32State& state = State();
    if (state.claimWindow != 0 && state.claimDisplay != nullptr &&
        state.claimDisplay == XDisplay()) {
        XDestroyWindow(state.claimDisplay, state.claimWindow);
        XSync(state.claimDisplay, False);
    }
    state.claimDisplay = nullptr;
    state.claimWindow = 0;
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
            StartHolding();
        else
            StopHolding();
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
    StopHolding();
    if (!state.screenSaverActive)
        SetServerScreenSaver(true);
    state.savedScreenSaverTimeout = -1;
    state.screenSaverActive = true;
    ReleaseClaim();
    state.offscreenWindows.clear();
    state.nextOffscreenWindow = FirstOffscreenWindow;
    ForgetWindowCalls();
}

bool ScreenSaverRunning() {
    return State().screenSaverRunning;
}

void RefreshGrabs() {
    if (State().screenSaverRunning)
        TakeGrabs();
}

bool GrabsHeld() {
    const User32State& state = State();
    return state.keyboardGrabbed && state.pointerGrabbed;
}

bool ClaimWindowTitle(const std::string& title) {
    if (Display* display = XDisplay())
        return ClaimOnX11(display, runtime::Cp1252ToUtf8(title));
    // Under the offscreen platform no other process shares the table: the search is the
    // whole test.
    return FindWindowA(nullptr, title.c_str()) == 0;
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

// The window calls of the preview: another program's window measured, a window of ours moved
// into it and back, and any window's existence.

#include "platform/win32/Logging.h"
#include <QAbstractNativeEventFilter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <xcb/xcb.h>

namespace {

// GetDesktopWindow under the offscreen platform.
constexpr HWND OffscreenDesktopWindow = 0x00500000;

// Watches the toolkit's connection for two things about other programs' windows: the errors
// its own requests meet on a window of ours that another program destroyed together with its
// own window (expected, so they are not printed), and the destruction of the windows IsWindow
// has found (so that asking again needs no round trip).
class WindowWatch : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY) {
            m_alive.erase(static_cast<const xcb_destroy_notify_event_t*>(message)->window);
            return false;
        }
        if (event->response_type != 0)
            return false;
        const auto* error = static_cast<const xcb_generic_error_t*>(message);
        const bool aboutWindow = error->error_code == BadWindow ||
                                 error->error_code == BadDrawable || error->error_code == BadMatch;
        return aboutWindow && m_foreignChildren.contains(error->resource_id);
    }
    // Windows of ours that sit in another program's window.
    std::set<uint32_t> m_foreignChildren;
    // Other programs' windows known to exist, until their DestroyNotify comes.
    std::set<uint32_t> m_alive;
};

// The preview's window calls forgotten, for a reset.
void ForgetWindowCalls() {
    User32State& state = State();
    state.offscreenSizes.clear();
    state.offscreenParents.clear();
    state.reparentFailureLogged = false;
    if (state.watch != nullptr) {
        state.watch->m_foreignChildren.clear();
        state.watch->m_alive.clear();
    }
}

WindowWatch& Watch() {
    User32State& state = State();
    if (state.watch == nullptr) {
        state.watch = new WindowWatch();
        QCoreApplication::instance()->installNativeEventFilter(state.watch);
    }
    return *state.watch;
}

// One of the program's own windows, by handle; null when it is another program's or none.
QWindow* OwnWindow(HWND handle) {
    if (handle == 0 || GuiApplication() == nullptr)
        return nullptr;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() != nullptr && static_cast<HWND>(window->winId()) == handle)
            return window;
    return nullptr;
}

bool InOffscreenTable(HWND handle) {
    const auto& table = State().offscreenWindows;
    return handle == OffscreenDesktopWindow ||
           std::any_of(table.begin(), table.end(),
                       [handle](const auto& entry) { return entry.first == handle; });
}

// Catches the X errors of one call and tells whether there were any.
class XCallTrap {
  public:
    explicit XCallTrap(Display* display) : m_display(display) {
        XSync(m_display, False);
        s_errors = 0;
        m_previous = XSetErrorHandler(&XCallTrap::Handle);
    }
    ~XCallTrap() { XSetErrorHandler(m_previous); }
    XCallTrap(const XCallTrap&) = delete;
    XCallTrap& operator=(const XCallTrap&) = delete;
    // Waits for the server's answers to every request so far.
    bool Failed() {
        XSync(m_display, False);
        return s_errors != 0;
    }

  private:
    static int Handle(Display*, XErrorEvent*) {
        ++s_errors;
        return 0;
    }
    static inline int s_errors = 0;
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
};

HWND SetParentOnX11(Display* display, HWND child, HWND newParent) {
    User32State& state = State();
    const bool intoForeign = OwnWindow(newParent) == nullptr;
    Window parent = 0;
    bool failed = false;
    {
        XCallTrap trap(display);
        Window root = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, child, &root, &parent, &children, &count) == 0)
            failed = true;
        if (children != nullptr)
            XFree(children);
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (!failed &&
            XGetGeometry(display, child, &root, &x, &y, &width, &height, &border, &depth) == 0)
            failed = true;
        if (!failed) {
            if (intoForeign) {
                // Quiet from before the move: the other program may destroy its window at once.
                Watch().m_foreignChildren.insert(child);
            }
            XReparentWindow(display, child, static_cast<Window>(newParent), x, y);
            if (intoForeign)
                XMapWindow(display, child);
            failed = trap.Failed();
        }
    }
    if (failed) {
        if (!state.reparentFailureLogged)
            qCWarning(lcWin32, "SetParent: window 0x%x could not be moved into 0x%x", child,
                      newParent);
        state.reparentFailureLogged = true;
        return 0;
    }
    if (!intoForeign && state.watch != nullptr)
        state.watch->m_foreignChildren.erase(child);
    return static_cast<HWND>(parent);
}

HWND SetParentOffscreen(HWND child, HWND newParent) {
    User32State& state = State();
    QWindow* own = OwnWindow(child);
    if (own == nullptr || (!InOffscreenTable(newParent) && OwnWindow(newParent) == nullptr))
        return 0;
    HWND previous = 0;
    if (auto given = state.offscreenParents.find(child); given != state.offscreenParents.end())
        previous = given->second;
    else if (own->parent() != nullptr)
        previous = static_cast<HWND>(own->parent()->winId());
    state.offscreenParents[child] = newParent;
    return previous;
}

} // namespace

// GetClientRect (user32)
BOOL GetClientRect(HWND window, RECT* rect) {
    if (window == 0 || rect == nullptr)
        return FALSE;
    int width = 0, height = 0;
    if (Display* display = XDisplay()) {
        XCallTrap trap(display);
        Window root = 0;
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        const bool got = XGetGeometry(display, static_cast<Window>(window), &root, &x, &y, &w, &h,
                                      &border, &depth) != 0;
        if (trap.Failed() || !got)
            return FALSE;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    } else if (QWindow* own = OwnWindow(window)) {
        width = own->width();
        height = own->height();
    } else if (window == OffscreenDesktopWindow && GuiApplication() != nullptr &&
               QGuiApplication::primaryScreen() != nullptr) {
        width = QGuiApplication::primaryScreen()->geometry().width();
        height = QGuiApplication::primaryScreen()->geometry().height();
    } else if (InOffscreenTable(window)) {
        const auto& sizes = State().offscreenSizes;
        if (auto size = sizes.find(window); size != sizes.end())
            std::tie(width, height) = size->second;
    } else {
        return FALSE;
    }
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

// SetParent (user32)
HWND SetParent(HWND child, HWND newParent) {
    if (child == 0 || newParent == 0 || child == newParent)
        return 0;
    if (Display* display = XDisplay())
        return SetParentOnX11(display, child, newParent);
    return SetParentOffscreen(child, newParent);
}

// IsWindow (user32)
// On X11 a window of another program is asked about once: one request on the toolkit's
// connection, whose error (no such window) comes back with its reply, where nothing else sees
// it. A window found is watched for its destruction from then on, so that later answers cost no
// round trip; they lag its destruction by the time its notice takes to be handled.
BOOL IsWindow(HWND window) {
    if (window == 0)
        return FALSE;
    if (Display* display = XDisplay()) {
        WindowWatch& watch = Watch();
        if (watch.m_alive.contains(window))
            return TRUE;
        xcb_connection_t* connection = win32::detail::X11Application()->connection();
        // Watching replaces this program's event mask on the window: only for other programs'
        // windows (the root is the toolkit's), and before the question, so that a destruction
        // after the answer is noticed.
        const bool watchable = window != DefaultRootWindow(display) && OwnWindow(window) == nullptr;
        if (watchable) {
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_discard_reply(connection, xcb_change_window_attributes_checked(
                                              connection, window, XCB_CW_EVENT_MASK, &mask)
                                              .sequence);
        }
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), &error);
        const bool exists = reply != nullptr && error == nullptr;
        std::free(reply);
        std::free(error);
        if (exists && watchable)
            watch.m_alive.insert(window);
        return exists ? TRUE : FALSE;
    }
    return InOffscreenTable(window) || OwnWindow(window) != nullptr ? TRUE : FALSE;
}

// GetDesktopWindow (user32)
HWND GetDesktopWindow() {
    if (Display* display = XDisplay())
        return static_cast<HWND>(DefaultRootWindow(display));
    return OffscreenDesktopWindow;
}

namespace user32 {

HWND CreateOffscreenWindow(const std::string& title, int width, int height) {
    const HWND window = CreateOffscreenWindow(title);
    State().offscreenSizes[window] = {std::max(0, width), std::max(0, height)};
    return window;
}

HWND OffscreenParentOf(HWND window) {
    const auto& parents = State().offscreenParents;
    const auto given = parents.find(window);
    return given != parents.end() ? given->second : 0;
}

} // namespace user32

// Keyboard layouts for VkKeyScanA and MapVirtualKeyA.
#include <X11/XKBlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// One key of a layout: its virtual-key code and what each shift level types, level 0 (no
// shift key) first.
struct KeyLevel {
    uint8_t shiftState = 0; // VkKeyScanA's high byte
    char32_t character = 0; // 0: nothing
    bool dead = false;
};
struct LayoutKey {
    uint8_t virtualKey = 0;
    std::vector<KeyLevel> levels;
};
using KeyboardLayout = std::vector<LayoutKey>;

constexpr uint8_t ShiftState = 1;
constexpr uint8_t CtrlState = 2;
constexpr uint8_t AltState = 4;
constexpr uint8_t AltGrState = CtrlState | AltState;

// The code-page code of a character, or its own value (above 255) when the code page has none.
UINT ToCodePage(char32_t u) {
    const std::optional<unsigned char> byte = runtime::ByteOfCharacter(u);
    return byte ? *byte : static_cast<UINT>(u);
}

// The US layout: virtual-key code, then the characters without and with Shift.
struct UsKey {
    uint8_t virtualKey;
    char unshifted;
    char shifted;
};
constexpr UsKey UsKeys[] = {
    {0xC0, '`', '~'},  {'1', '1', '!'},   {'2', '2', '@'},  {'3', '3', '#'},  {'4', '4', '$'},
    {'5', '5', '%'},   {'6', '6', '^'},   {'7', '7', '&'},  {'8', '8', '*'},  {'9', '9', '('},
    {'0', '0', ')'},   {0xBD, '-', '_'},  {0xBB, '=', '+'}, {'Q', 'q', 'Q'},  {'W', 'w', 'W'},
    {'E', 'e', 'E'},   {'R', 'r', 'R'},   {'T', 't', 'T'},  {'Y', 'y', 'Y'},  {'U', 'u', 'U'},
    {'I', 'i', 'I'},   {'O', 'o', 'O'},   {'P', 'p', 'P'},  {0xDB, '[', '{'}, {0xDD, ']', '}'},
    {0xDC, '\\', '|'}, {'A', 'a', 'A'},   {'S', 's', 'S'},  {'D', 'd', 'D'},  {'F', 'f', 'F'},
    {'G', 'g', 'G'},   {'H', 'h', 'H'},   {'J', 'j', 'J'},  {'K', 'k', 'K'},  {'L', 'l', 'L'},
    {0xBA, ';', ':'},  {0xDE, '\'', '"'}, {'Z', 'z', 'Z'},  {'X', 'x', 'X'},  {'C', 'c', 'C'},
    {'V', 'v', 'V'},   {'B', 'b', 'B'},   {'N', 'n', 'N'},  {'M', 'm', 'M'},  {0xBC, ',', '<'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'},  {0x20, ' ', ' '}, {0x0D, '\r', 0},  {0x09, '\t', 0},
    {0x08, '\b', 0},   {0x1B, '\x1b', 0},
};

KeyboardLayout UsLayout() {
    KeyboardLayout layout;
    for (const UsKey& key : UsKeys) {
        LayoutKey entry;
        entry.virtualKey = key.virtualKey;
        entry.levels.push_back({0, static_cast<unsigned char>(key.unshifted), false});
        if (key.shifted != 0)
            entry.levels.push_back({ShiftState, static_cast<unsigned char>(key.shifted), false});
        layout.push_back(std::move(entry));
    }
    return layout;
}

// What a keysym types: its character, and whether the key is a dead key (its character is
// then the accent on its own).
KeyLevel CharacterOf(KeySym keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return {0, static_cast<char32_t>(keysym), false};
    if (keysym >= 0x01000000 && keysym <= 0x0110FFFF)
        return {0, static_cast<char32_t>(keysym - 0x01000000), false};
    struct Named {
        KeySym keysym;
        char32_t character;
        bool dead;
    };
    static constexpr Named named[] = {
        {0xFF08, 8, false},      {0xFF09, 9, false},      {0xFF0D, 13, false},
        {0xFF1B, 27, false},     {0x20AC, 0x20AC, false}, {0x13BC, 0x0152, false},
        {0x13BD, 0x0153, false}, {0x13BE, 0x0178, false}, {0x01A9, 0x0160, false},
        {0x01B9, 0x0161, false}, {0x01AE, 0x017D, false}, {0x01BE, 0x017E, false},
        {0x0AC9, 0x2122, false}, {0x0AAE, 0x2026, false}, {0x0AA9, 0x2013, false},
        {0x0AAA, 0x2014, false}, {0x0AD0, 0x2018, false}, {0x0AD1, 0x2019, false},
        {0x0AD2, 0x201C, false}, {0x0AD3, 0x201D, false}, {0x0AFE, 0x201E, false},
        {0x0AFD, 0x201A, false}, {0x0AE6, 0x2022, false}, {0x0AF1, 0x2020, false},
        {0x0AF2, 0x2021, false}, {0x0AD5, 0x2030, false}, {0x08F6, 0x0192, false},
        {0xFE50, '`', true},     {0xFE51, 0xB4, true},    {0xFE52, '^', true},
        {0xFE53, '~', true},     {0xFE54, 0xAF, true},    {0xFE55, 0x02D8, true},
        {0xFE56, 0x02D9, true},  {0xFE57, 0xA8, true},    {0xFE58, 0xB0, true},
        {0xFE59, 0x02DD, true},  {0xFE5A, 0x02C7, true},  {0xFE5B, 0xB8, true},
        {0xFE5C, 0x02DB, true},
    };
    for (const Named& entry : named)
        if (entry.keysym == keysym)
            return {0, entry.character, entry.dead};
    return {};
}

// Virtual-key codes by a key's place on the keyboard, by its XKB key name: the digits of the
// top row, the OEM keys, the letters of the US layout, and a few keys that type controls.
struct Place {
    const char* name;
    uint8_t virtualKey;
};
constexpr Place NamedPlaces[] = {
    {"AE01", '1'},  {"AE02", '2'},  {"AE03", '3'},  {"AE04", '4'},  {"AE05", '5'},  {"AE06", '6'},
    {"AE07", '7'},  {"AE08", '8'},  {"AE09", '9'},  {"AE10", '0'},  {"TLDE", 0xC0}, {"AE11", 0xBD},
    {"AE12", 0xBB}, {"AD11", 0xDB}, {"AD12", 0xDD}, {"BKSL", 0xDC}, {"AC10", 0xBA}, {"AC11", 0xDE},
    {"AB08", 0xBC}, {"AB09", 0xBE}, {"AB10", 0xBF}, {"LSGT", 0xE2}, {"SPCE", 0x20}, {"RTRN", 0x0D},
    {"TAB", 0x09},  {"BKSP", 0x08}, {"ESC", 0x1B},
};
constexpr Place LetterPlaces[] = {
    {"AD01", 'Q'}, {"AD02", 'W'}, {"AD03", 'E'}, {"AD04", 'R'}, {"AD05", 'T'}, {"AD06", 'Y'},
    {"AD07", 'U'}, {"AD08", 'I'}, {"AD09", 'O'}, {"AD10", 'P'}, {"AC01", 'A'}, {"AC02", 'S'},
    {"AC03", 'D'}, {"AC04", 'F'}, {"AC05", 'G'}, {"AC06", 'H'}, {"AC07", 'J'}, {"AC08", 'K'},
    {"AC09", 'L'}, {"AB01", 'Z'}, {"AB02", 'X'}, {"AB03", 'C'}, {"AB04", 'V'}, {"AB05", 'B'},
    {"AB06", 'N'}, {"AB07", 'M'},
};
// Codes for a letter place whose letter another key has taken.
constexpr uint8_t SpareOemKeys[] = {0xC0, 0xBD, 0xBB, 0xDB, 0xDD, 0xDC, 0xBA, 0xDE,
                                    0xBC, 0xBE, 0xBF, 0xE2, 0xDF, 0xE1, 0xE3, 0xE4};

template <size_t N> uint8_t PlaceOf(const Place (&places)[N], const std::string& name) {
    for (const Place& place : places)
        if (name == place.name)
            return place.virtualKey;
    return 0;
}

// The shift state that reaches a level of a key type: the map entry for that level with the
// fewest modifiers, leaving out those that need Caps Lock or Num Lock; nullopt when none does.
std::optional<uint8_t> ShiftStateOf(const XkbKeyTypeRec& type, int level) {
    if (level == 0)
        return uint8_t{0};
    std::optional<unsigned> best;
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec& entry = type.map[i];
        if (!entry.active || entry.level != level || (entry.mods.mask & (LockMask | Mod2Mask)))
            continue;
        if (!best || __builtin_popcount(entry.mods.mask) < __builtin_popcount(*best))
            best = entry.mods.mask;
    }
    if (!best)
        return std::nullopt;
    uint8_t state = 0;
    if (*best & ShiftMask)
        state |= ShiftState;
    if (*best & ControlMask)
        state |= CtrlState;
    if (*best & Mod1Mask)
        state |= AltState;
    // The third level's shift (AltGr) sits on one of the other modifiers.
    if (*best & (Mod3Mask | Mod4Mask | Mod5Mask))
        state |= AltGrState;
    return state;
}

// The server's keyboard map as it is now, in the group now active.
std::optional<KeyboardLayout> X11Layout(Display* display) {
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return std::nullopt;
    XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (xkb == nullptr)
        return std::nullopt;
    XkbStateRec state{};
    if (XkbGetNames(display, XkbKeyNamesMask, xkb) != Success || xkb->names == nullptr ||
        xkb->names->keys == nullptr || XkbGetState(display, XkbUseCoreKbd, &state) != Success) {
        XkbFreeKeyboard(xkb, 0, True);
        return std::nullopt;
    }

    struct Found {
        std::string name;
        LayoutKey key;
    };
    std::vector<Found> keys;
    for (int keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
        const int groups = XkbKeyNumGroups(xkb, keycode);
        if (groups == 0)
            continue;
        const int group = state.group % groups;
        const XkbKeyTypePtr type = XkbKeyKeyType(xkb, keycode, group);
        Found found;
        found.name.assign(xkb->names->keys[keycode].name,
                          strnlen(xkb->names->keys[keycode].name, XkbKeyNameLength));
        for (int level = 0; level < type->num_levels; ++level) {
            const std::optional<uint8_t> shift = ShiftStateOf(*type, level);
            KeyLevel typed = CharacterOf(XkbKeySymEntry(xkb, keycode, level, group));
            if (!shift)
                typed.character = 0;
            typed.shiftState = shift.value_or(0);
            found.key.levels.push_back(typed);
        }
        keys.push_back(std::move(found));
    }
    XkbFreeKeyboard(xkb, 0, True);

    // Letters by the letter the key types, then the other keys by their place.
    std::array<bool, 256> taken{};
    auto claim = [&](LayoutKey& key, uint8_t code) {
        if (code == 0 || taken[code] || key.virtualKey != 0)
            return;
        key.virtualKey = code;
        taken[code] = true;
    };
    for (Found& found : keys) {
        const char32_t first = found.key.levels.empty() ? 0 : found.key.levels[0].character;
        if (first >= 'a' && first <= 'z' && !found.key.levels[0].dead)
            claim(found.key, static_cast<uint8_t>(first - 'a' + 'A'));
    }
    for (Found& found : keys)
        claim(found.key, PlaceOf(NamedPlaces, found.name));
    for (Found& found : keys) {
        const uint8_t letter = PlaceOf(LetterPlaces, found.name);
        if (letter == 0 || found.key.virtualKey != 0)
            continue;
        claim(found.key, letter);
        for (const uint8_t spare : SpareOemKeys)
            claim(found.key, spare);
    }
    KeyboardLayout layout;
    for (Found& found : keys)
        if (found.key.virtualKey != 0)
            layout.push_back(std::move(found.key));
    return layout;
}

KeyboardLayout ActiveLayout() {
    if (Display* display = XDisplay())
        if (std::optional<KeyboardLayout> layout = X11Layout(display))
            return *std::move(layout);
    return UsLayout();
}

// The key that types a character: keys that type it at a lower level first, so that the
// plain form of a character wins over one reached with a modifier, and live keys before dead
// ones.
std::optional<int16_t> KeyTyping(const KeyboardLayout& layout, char32_t character) {
    size_t levels = 0;
    for (const LayoutKey& key : layout)
        levels = std::max(levels, key.levels.size());
    for (const bool dead : {false, true})
        for (size_t level = 0; level < levels; ++level)
            for (const LayoutKey& key : layout)
                if (level < key.levels.size() && key.levels[level].character == character &&
                    key.levels[level].dead == dead)
                    return static_cast<int16_t>((key.levels[level].shiftState << 8) |
                                                key.virtualKey);
    return std::nullopt;
}

} // namespace

// VkKeyScanA (user32)
// A control character no key types as such (Ctrl+A to Ctrl+Z give 1 to 26) is the Ctrl
// state of its letter's key.
int16_t VkKeyScanA(char ch) {
    const auto code = static_cast<unsigned char>(ch);
    // A byte the code page leaves undefined stands for a C1 control, which no key types.
    const char32_t character = runtime::CharacterOfByte(code);
    const KeyboardLayout layout = ActiveLayout();
    if (std::optional<int16_t> key = KeyTyping(layout, character))
        return *key;
    if (code >= 1 && code <= 26)
        if (std::optional<int16_t> letter = KeyTyping(layout, U'a' + (code - 1)))
            return static_cast<int16_t>((CtrlState << 8) | (*letter & 0xFF));
    return -1;
}

// MapVirtualKeyA (user32)
UINT MapVirtualKeyA(UINT code, UINT mapType) {
    if (mapType != MAPVK_VK_TO_CHAR || code > 0xFF)
        return 0;
    for (const LayoutKey& key : ActiveLayout()) {
        if (key.virtualKey != code || key.levels.empty())
            continue;
        const KeyLevel& plain = key.levels[0];
        char32_t character = plain.character;
        if (character >= 'a' && character <= 'z')
            character -= 'a' - 'A';
        const UINT result = ToCodePage(character);
        return plain.dead ? (result | 0x80000000u) : result;
    }
    return 0;
}
