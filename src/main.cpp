// Process entry: the command-line text, the application, Main, then the toolkit loop.
#include "startup/Main.h"
#include "platform/forms/App.h"
#include "platform/forms/Events.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

// Xlib last: its macros would break Qt's headers.
#include <X11/Xlib.h>

namespace {

bool Unset(const char* name) {
    const char* value = std::getenv(name);
    return !value || !*value;
}

// Whether Qt will run on X11: named outright, or picked by default when no Wayland display is
// there. The offscreen platform and the others named outright need no display check here.
bool OnX11Platform() {
    if (Unset("QT_QPA_PLATFORM"))
        return Unset("WAYLAND_DISPLAY");
    return std::string(std::getenv("QT_QPA_PLATFORM")).rfind("xcb", 0) == 0;
}

// The X11 platform with no server to talk to: one line and status 1, instead of Qt's abort.
// Gives false when the program cannot go on; the connection it opened to find out is left to
// the caller, to close once the toolkit has its own.
bool CheckDisplay(Display*& display) {
    display = nullptr;
    if (!OnX11Platform())
        return true;
    if (Unset("DISPLAY")) {
        std::fputs("glisk: no X display (set DISPLAY)\n", stderr);
        return false;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "glisk: cannot open display %s\n", std::getenv("DISPLAY"));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The arguments after the program's name, joined by single blanks, as code-page text.
    std::string command;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            command += ' ';
        command += argv[i];
    }
    command = runtime::Utf8ToCp1252(command);

    Display* checked = nullptr;
    if (!CheckDisplay(checked))
        return 1;

    // Qt sees only the program's name: the switches are the program's, not Qt's options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    // Every mouse move is an event of its own: a burst is counted move by move, so Qt must
    // not merge the moves that queue up between two pumpings.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication application(qtArgc, qtArgv);
    if (checked != nullptr)
        XCloseDisplay(checked);
    // No display name: Qt would append it to every window title, and the full-screen
    // window's title is what a second start looks for.
    QApplication::setApplicationName("glisk");

    forms::App::SetTitle(AppTitle);
    forms::App::SetCommand(command);
    // A run-time error that nothing handled ends the program with its number and text
    // rather than an abort.
    try {
        Main();
        return forms::RunUntilLastFormUnloads();
    } catch (const runtime::RuntimeError& error) {
        std::fprintf(stderr, "glisk: run-time error %d: %s\n", error.Number(),
                     error.Description().c_str());
        return 1;
    }
}
