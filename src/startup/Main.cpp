#include "startup/Main.h"
#include "dialogs/config.h"
#include "display/saver.h"
#include "password/Password.h"
#include "platform/forms/App.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/NumberParse.h"
#include "platform/runtime/Rounding.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32.h"
#include "preview/ControlForm.h"
#include "startup/RunState.h"
#include "startup/Settings.h"

std::string WindowsDir() {
    char buffer[145] = {};
    const UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
    // 0 is a failure; a result of 145 or more is the size a longer directory would need, with
    // nothing copied, so it counts as a failure too and gives the root "\".
    std::string text;
    if (n > 0 && n < sizeof buffer)
        text.assign(buffer, n);
    if (text.empty() || text.back() != '\\')
        text += '\\';
    return text;
}

// The search and the claim are one step: two starts at the same moment cannot both find no
// window before either has one.
int16_t NoWindowTitled(const std::string& caption) {
    return user32::ClaimWindowTitle(caption) ? -1 : 0;
}

int32_t HandleNumber(const std::string& handleText) {
    // A number beyond 32 bits is no window handle: it reads as 0, like no number at all, and
    // the preview then ends by itself.
    return runtime::RoundToInt32(runtime::Val(handleText)).value_or(0);
}

void ShowSaver() {
    forms::Show<saver>();
}

void Main() {
    RunState.TwipsPerPixelX = runtime::RoundToInt16Saturated(forms::Screen::TwipsPerPixelX());
    RunState.TwipsPerPixelY = runtime::RoundToInt16Saturated(forms::Screen::TwipsPerPixelY());

    // The first two characters as they come, nothing trimmed.
    const std::string& command = forms::App::Command();
    std::string mode = runtime::UCase(command.substr(0, 2));
    const std::string handleText = command.size() > 2 ? command.substr(2) : std::string();

    Settings.IniPath = runtime::UCase(WindowsDir()) + "glisksav.ini";
    if (mode.empty())
        mode = "/C";

    LoadSettings();

    if (mode == "/S") {
        // Another full-screen run is going on: leave it alone and end without a window.
        if (NoWindowTitled(RunningCaption) == 0)
            return;
        RunState.SaverRunning = -1;
        ShowSaver();
        // The whole run happens in these passes; the frame tick that ends it clears
        // SaverRunning. Once no form is loaded nothing can clear it any more (the saver was
        // closed from outside), so the wait ends then too.
        while (RunState.SaverRunning == -1 && forms::LoadedFormCount() > 0)
            forms::DoEvents();
        forms::End();
    }
    if (mode == "/P") {
        RunState.ParentWindow = HandleNumber(handleText);
        forms::Load<ControlForm>();
        return;
    }
    if (mode == "/A") {
        // The handle is read but the dialog is not tied to that window.
        RunState.ParentWindow = HandleNumber(handleText);
        forms::Show<Password>();
        return;
    }
    // "/C" leaves the handle text unread. Any other switch starts nothing, and the process
    // ends with no form loaded.
    if (mode == "/C")
        forms::Show<config>();
}
