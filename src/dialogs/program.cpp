/*
 * Supplies the text lines that both information boxes show, and builds the longer of the two. The
 * constructor asks SettingsFileText for the path once, so Settings.IniPath must be filled in
 * before the form is created.
 */
#include "dialogs/program.h"

#include "platform/forms/App.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/HostPath.h"
#include "startup/Settings.h"
#include <cstdlib>

#ifndef GLISK_VERSION
// Used when the build defines no version. A definition from the build must be a string literal,
// since VersionLine appends it to a string.
#define GLISK_VERSION "unknown"
#endif

std::string VersionLine() {
    return std::string("Glisk! version ") + GLISK_VERSION;
}

std::string BuildLine() {
    return "Built on Qt " + forms::App::ToolkitVersion() + " and Xlib";
}

std::string LicenceLine() {
    return "No licence has been declared yet";
}

std::string SettingsFileText() {
    std::string path = runtime::MapWindowsPath(Settings.IniPath).string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        const std::string prefix = std::string(home) + "/";
        if (path.rfind(prefix, 0) == 0)
            path = "~/" + path.substr(prefix.size());
    }
    return path;
}

program::program() {
    SetCaption("Custom Programming");
    SetBorderStyle(forms::BorderStyle::FixedSingle);
    SetControlBox(false);
    SetMinMaxButtons(false);
    SetClientSize(4920, 5190);

    FXLabel1.SetCaption(
        "Glisk! is a screen saver: glisk swim across a deep-water scene while bubbles rise "
        "from them.\n\n"
        "Its settings (the number of glisk, the screen mode and the scrambled password) are "
        "kept in\n" +
        SettingsFileText() +
        "\n\n"
        "The password applies to a full-screen run when \"ScreenSaveUsePassword\" is set in "
        "user.reg beside drive_c.\n\n"
        "It is built from source with CMake: scripts/run builds and starts it, scripts/test "
        "runs its tests.");
    FXLabel1.SetFont("MS Sans Serif", 9.75, false);
    FXLabel1.Move(225, 270, 4380, 3300);

    struct Line {
        forms::Label& label;
        std::string text;
        double width;
    };
    // Each line moves down by 315, giving tops of 3735, 4050 and 4365. The last ends at 4650, just
    // above the button at 4680, so a fourth line would need the button moved.
    double top = 3735;
    for (const Line& line : {Line{Label1, VersionLine(), 4380}, Line{Label2, BuildLine(), 4335},
                             Line{Label3, LicenceLine(), 4335}}) {
        line.label.SetCaption(line.text);
        line.label.SetAlignment(forms::Alignment::Center);
        line.label.Move(225, top, line.width, 285);
        top += 315;
    }

    command1.SetCaption("&Ok");
    command1.Move(1890, 4680, 1005, 420);
    command1.Click = [this] { command1_Click(); };
}

void program::Form_Load() {
    Move(forms::Screen::Width() / 2 - ScaleWidth() / 2,
         forms::Screen::Height() / 2 - ScaleHeight() / 2);
}

void program::command1_Click() {
    forms::Unload(*this);
}
