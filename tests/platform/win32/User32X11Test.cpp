// user32 on a real X server: a private Xvfb, a QGuiApplication on xcb, and other clients'
// windows and grabs seen from a second connection.
#include "platform/win32/user32.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Counts the input events a window gets (before Xlib, whose KeyPress macro would clash).
namespace {
struct InputCounter : QObject {
    int keys = 0, buttons = 0, moves = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        keys += event->type() == QEvent::KeyPress ? 1 : 0;
        buttons += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        moves += event->type() == QEvent::MouseMove ? 1 : 0;
        return false;
    }
};
} // namespace

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        std::string candidate = folders.substr(start, end - start);
        candidate += '/';
        candidate += program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A child process whose stdout (or another descriptor) is read through a pipe.
struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child Spawn(const std::vector<std::string>& arguments, int childFd) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (fds[0] != childFd)
            close(fds[0]);
        dup2(fds[1], childFd);
        if (fds[1] != childFd)
            close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// The first line the child writes, or "" when it writes none within the time.
std::string ReadLine(int fd, std::chrono::milliseconds limit) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd item{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (poll(&item, 1, static_cast<int>(std::max<int64_t>(left.count(), 1))) <= 0)
            break;
        char c = 0;
        if (read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return line;
}

void Stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.output >= 0)
        close(child.output);
    child = {};
}

class User32X11Test : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!OnPath("Xvfb"))
            return;
        // A display number of its own: a random one from 90 up, another when it is taken.
        // Xvfb writes the number to descriptor 3 once it accepts clients.
        std::random_device random;
        std::string number;
        for (int attempt = 0; attempt < 10 && number.empty(); ++attempt) {
            std::string display = ":";
            display += std::to_string(90 + random() % 400);
            s_server = Spawn({"Xvfb", display, "-displayfd", "3", "-nolisten", "tcp", "-screen",
                              "0", "800x600x24"},
                             3);
            number = ReadLine(s_server.output, std::chrono::seconds(20));
            if (number.empty())
                Stop(s_server);
        }
        if (number.empty())
            return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "win32_user32_x11";
        static char* argv[] = {name, nullptr};
        s_application = std::make_unique<QGuiApplication>(argc, argv);
        s_other = XOpenDisplay(nullptr);
    }
    static void TearDownTestSuite() {
        user32::ResetForTesting();
        if (s_other != nullptr)
            XCloseDisplay(s_other);
        s_other = nullptr;
        s_application.reset();
        Stop(s_server);
    }
    void SetUp() override {
        if (!OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NE(s_application, nullptr) << "Xvfb did not start";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_NE(s_other, nullptr);
        user32::ResetForTesting();
    }
    void TearDown() override { user32::ResetForTesting(); }

    // Waits until the server has handled everything the program sent.
    static void SyncProgram() {
        XSync(s_application->nativeInterface<QNativeInterface::QX11Application>()->display(),
              False);
    }
    static Window Root() { return DefaultRootWindow(s_other); }
    static Window MakeWindow(Window parent, const char* title) {
        const Window window = XCreateSimpleWindow(s_other, parent, 0, 0, 50, 50, 0, 0, 0);
        if (title != nullptr)
            XStoreName(s_other, window, title);
        return window;
    }

    static inline Child s_server;
    static inline std::unique_ptr<QGuiApplication> s_application;
    static inline Display* s_other = nullptr;
};

TEST_F(User32X11Test, FindsAnotherProgramsWindowByTitle) {
    Child client = Spawn({TITLED_WINDOW_PROGRAM, "vistaro running"}, 1);
    ASSERT_EQ(ReadLine(client.output, std::chrono::seconds(10)), "ready");

    const HWND found = FindWindowA(nullptr, "vistaro running");
    ASSERT_NE(found, 0u);
    char* name = nullptr;
    ASSERT_NE(XFetchName(s_other, found, &name), 0);
    EXPECT_STREQ(name, "vistaro running") << "the handle is the X window itself";
    XFree(name);
    EXPECT_EQ(FindWindowA(nullptr, "vistaro"), 0u);
    EXPECT_EQ(FindWindowA(nullptr, "Vistaro running"), 0u);

    Stop(client);
    HWND after = found;
    for (int i = 0; i < 100 && after != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        after = FindWindowA(nullptr, "vistaro running");
    }
    EXPECT_EQ(after, 0u) << "gone with its client";
}

TEST_F(User32X11Test, FindsFramedClientsAndKeepsToTheClientList) {
    const Window frame = MakeWindow(Root(), nullptr);
    const Window client = MakeWindow(frame, "framed client");
    const Atom wmState = XInternAtom(s_other, "WM_STATE", False);
    const long state[2] = {1, 0}; // NormalState, no icon
    XChangeProperty(s_other, client, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    // A _NET_WM_NAME in UTF-8 wins over WM_NAME.
    const Window named = MakeWindow(Root(), "old name");
    const Atom netName = XInternAtom(s_other, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(s_other, "UTF8_STRING", False);
    const char title[] = "caf\xC3\xA9";
    XChangeProperty(s_other, named, netName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), sizeof title - 1);
    XSync(s_other, False);

    EXPECT_EQ(FindWindowA(nullptr, "framed client"), client);
    EXPECT_EQ(FindWindowA(nullptr, "caf\xE9"), named) << "code-page title against UTF-8";
    EXPECT_EQ(FindWindowA(nullptr, "old name"), 0u);

    // With a window manager's client list, only the listed windows count.
    const Atom clientList = XInternAtom(s_other, "_NET_CLIENT_LIST", False);
    const unsigned long listed[1] = {named};
    XChangeProperty(s_other, Root(), clientList, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(listed), 1);
    XSync(s_other, False);
    EXPECT_EQ(FindWindowA(nullptr, "caf\xE9"), named);
    EXPECT_EQ(FindWindowA(nullptr, "framed client"), 0u);

    XDeleteProperty(s_other, Root(), clientList);
    XDestroyWindow(s_other, frame);
    XDestroyWindow(s_other, named);
    XSync(s_other, False);
    EXPECT_EQ(FindWindowA(nullptr, "framed client"), 0u);
}

TEST_F(User32X11Test, RunningFlagHoldsTheGrabsAwayFromOtherClients) {
    auto otherCanGrab = [] {
        const int keyboard =
            XGrabKeyboard(s_other, Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        const int pointer = XGrabPointer(s_other, Root(), False, ButtonPressMask, GrabModeAsync,
                                         GrabModeAsync, None, None, CurrentTime);
        XUngrabKeyboard(s_other, CurrentTime);
        XUngrabPointer(s_other, CurrentTime);
        XSync(s_other, False);
        EXPECT_EQ(keyboard == GrabSuccess, pointer == GrabSuccess);
        return keyboard == GrabSuccess;
    };
    EXPECT_TRUE(otherCanGrab());
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
    SyncProgram();
    EXPECT_FALSE(otherCanGrab()) << "held while running";
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
    SyncProgram();
    EXPECT_TRUE(otherCanGrab()) << "released after";

    // A grab another client held at the start is taken once it lets go.
    ASSERT_EQ(XGrabKeyboard(s_other, Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    ASSERT_EQ(XGrabPointer(s_other, Root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              GrabSuccess);
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
    SyncProgram();
    XUngrabKeyboard(s_other, CurrentTime);
    XUngrabPointer(s_other, CurrentTime);
    XSync(s_other, False);
    user32::RefreshGrabs();
    SyncProgram();
    EXPECT_FALSE(otherCanGrab()) << "taken on refresh";
}

// The layer's warnings while a test runs, with its logging category switched on.
class CapturedWarnings {
  public:
    CapturedWarnings() {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("glisk.win32=true"));
        m_previous = qInstallMessageHandler(&CapturedWarnings::Handle);
    }
    ~CapturedWarnings() {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;
    int Count(const char* text) const {
        int count = 0;
        for (const std::string& line : s_lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

  private:
    static void Handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (context.category != nullptr && std::string(context.category) == "glisk.win32")
            s_lines.push_back(message.toStdString());
    }
    static inline std::vector<std::string> s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Runs the program's event loop until done() holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A refused grab is asked for again at every tick, and logged once: here another client holds
// the keyboard and pointer when the flag goes on, then lets go. A grab the program's own
// connection lets go of (as the toolkit does when a popup menu closes) is taken back too, at
// the next renewal.
TEST_F(User32X11Test, RefusedGrabsAreTakenAtTheNextTicks) {
    CapturedWarnings warnings;
    ASSERT_EQ(XGrabKeyboard(s_other, Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    ASSERT_EQ(XGrabPointer(s_other, Root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              GrabSuccess);
    XSync(s_other, False);
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
    EXPECT_FALSE(user32::GrabsHeld());
    // Several ticks go by while the other client holds on.
    const auto start = std::chrono::steady_clock::now();
    PumpUntil(
        [&] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300); },
        std::chrono::seconds(5));
    EXPECT_FALSE(user32::GrabsHeld());
    EXPECT_EQ(warnings.Count("keyboard grab refused"), 1) << "logged once, not at every tick";
    EXPECT_EQ(warnings.Count("pointer grab refused"), 1);

    XUngrabKeyboard(s_other, CurrentTime);
    XUngrabPointer(s_other, CurrentTime);
    XSync(s_other, False);
    EXPECT_TRUE(PumpUntil([] { return user32::GrabsHeld(); }, std::chrono::seconds(5)))
        << "taken at a tick after the other client let go";
    EXPECT_NE(XGrabKeyboard(s_other, Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);

    Display* own = s_application->nativeInterface<QNativeInterface::QX11Application>()->display();
    XUngrabKeyboard(own, CurrentTime);
    XUngrabPointer(own, CurrentTime);
    XSync(own, False);
    auto otherKeptOut = [] {
        const int keyboard =
            XGrabKeyboard(s_other, Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (keyboard == GrabSuccess)
            XUngrabKeyboard(s_other, CurrentTime);
        XSync(s_other, False);
        return keyboard == AlreadyGrabbed;
    };
    EXPECT_TRUE(PumpUntil(otherKeptOut, std::chrono::seconds(5))) << "taken back by a renewal";

    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
    SyncProgram();
    EXPECT_EQ(XGrabKeyboard(s_other, Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess)
        << "no tick takes them once the flag is off";
    XUngrabKeyboard(s_other, CurrentTime);
    XSync(s_other, False);
}

// Sends the window a _NET_WM_PING from the other connection and runs the program's loop until
// the answer comes: by then the program has handled every event the window got before.
bool PingThrough(Display* other, Window window) {
    const Window root = DefaultRootWindow(other);
    XSelectInput(other, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(other, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(other, "_NET_WM_PING", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = 4242;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(other, window, False, NoEventMask, &event);
    XSync(other, False);
    const bool answered = PumpUntil(
        [&] {
            XEvent reply;
            while (XCheckTypedWindowEvent(other, root, ClientMessage, &reply))
                if (reply.xclient.message_type == protocols &&
                    static_cast<Atom>(reply.xclient.data.l[0]) == ping)
                    return true;
            return false;
        },
        std::chrono::seconds(5));
    XSelectInput(other, root, NoEventMask);
    QCoreApplication::processEvents(); // what was read with the ping is delivered
    return answered;
}

// While the flag is on, key, button and motion events another client sends never reach the
// program's windows; with the flag off they do.
TEST_F(User32X11Test, InputSentByOtherClientsIsIgnoredWhileRunning) {
    QWindow window;
    window.setGeometry(10, 10, 100, 100);
    window.show();
    ASSERT_TRUE(PumpUntil([&] { return window.isExposed(); }, std::chrono::seconds(5)));
    InputCounter counter;
    window.installEventFilter(&counter);
    const Window target = static_cast<Window>(window.winId());
    auto sendInput = [&] {
        for (const int type : {KeyPress, ButtonPress, MotionNotify}) {
            XEvent event{};
            event.type = type;
            event.xany.window = target;
            event.xkey.root = Root();
            event.xkey.time = CurrentTime;
            event.xkey.x = event.xkey.y = 5 + counter.moves;
            event.xkey.same_screen = True;
            if (type == KeyPress)
                event.xkey.keycode = XKeysymToKeycode(s_other, XK_a);
            else if (type == ButtonPress)
                event.xbutton.button = 1;
            XSendEvent(s_other, target, False, NoEventMask, &event);
        }
        XSync(s_other, False);
    };

    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
    sendInput();
    ASSERT_TRUE(PingThrough(s_other, target));
    EXPECT_EQ(counter.keys, 0);
    EXPECT_EQ(counter.buttons, 0);
    EXPECT_EQ(counter.moves, 0);

    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
    sendInput();
    ASSERT_TRUE(PingThrough(s_other, target));
    EXPECT_TRUE(PumpUntil([&] { return counter.keys == 1 && counter.buttons == 1; },
                          std::chrono::seconds(5)))
        << "with the flag off they come through (keys " << counter.keys << ", buttons "
        << counter.buttons << ")";
    window.removeEventFilter(&counter);
}

// The single-instance claim: taken in one step when no window has the title and no other
// process claims it, kept for the process (asking again gives the same answer), seen by
// other clients as the owner of a selection, and let go by the reset.
TEST_F(User32X11Test, ClaimsATitleOnceForTheDisplay) {
    auto owner = [](const char* title) {
        const std::string name = std::string("_GLISK_TITLE_CLAIM ") + title;
        return XGetSelectionOwner(s_other, XInternAtom(s_other, name.c_str(), False));
    };
    EXPECT_TRUE(user32::ClaimWindowTitle("vistaro running"));
    EXPECT_NE(owner("vistaro running"), static_cast<Window>(None));
    EXPECT_TRUE(user32::ClaimWindowTitle("vistaro running")) << "this process's own claim";

    // Another process's claim, and another program's window, each block the claim.
    const Window stand = MakeWindow(Root(), nullptr);
    const std::string otherClaim = "_GLISK_TITLE_CLAIM claimed elsewhere";
    XSetSelectionOwner(s_other, XInternAtom(s_other, otherClaim.c_str(), False), stand,
                       CurrentTime);
    const Window titled = MakeWindow(Root(), "shown elsewhere");
    XSync(s_other, False);
    EXPECT_FALSE(user32::ClaimWindowTitle("claimed elsewhere"));
    EXPECT_FALSE(user32::ClaimWindowTitle("shown elsewhere"));
    EXPECT_EQ(owner("shown elsewhere"), static_cast<Window>(None)) << "nothing claimed";
    // A window with the title blocks even this process's own claim.
    const Window twin = MakeWindow(Root(), "vistaro running");
    XSync(s_other, False);
    EXPECT_FALSE(user32::ClaimWindowTitle("vistaro running"));
    XDestroyWindow(s_other, twin);
    XSync(s_other, False);

    user32::ResetForTesting();
    EXPECT_EQ(owner("vistaro running"), static_cast<Window>(None)) << "the reset lets it go";
    XDestroyWindow(s_other, stand);
    XDestroyWindow(s_other, titled);
    XSync(s_other, False);
    EXPECT_TRUE(user32::ClaimWindowTitle("claimed elsewhere")) << "free once its owner went";
}

TEST_F(User32X11Test, ScreenSaveActiveTurnsTheServersSaverOffAndBack) {
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(s_other, &timeout, &interval, &blanking, &exposures);
    const int original = timeout;
    ASSERT_GT(original, 0);

    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0), TRUE);
    SyncProgram();
    XGetScreenSaver(s_other, &timeout, &interval, &blanking, &exposures);
    EXPECT_EQ(timeout, 0);
    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0), TRUE);
    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0), TRUE);
    SyncProgram();
    XGetScreenSaver(s_other, &timeout, &interval, &blanking, &exposures);
    EXPECT_EQ(timeout, original) << "turning it off twice keeps the first timeout";
}

} // namespace
