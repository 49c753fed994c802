// user32 on a real X server: a private Xvfb, a QGuiApplication on xcb, and other clients'
// windows and grabs seen from a second connection.
#include "platform/win32/user32.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
