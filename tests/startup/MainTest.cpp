// Main's start-up steps and command line, the Windows directory and the single-instance test.
#include "startup/Main.h"
#include "common/ReadFile.h"
#include "common/TempPrefix.h"
#include "dialogs/config.h"
#include "password/Password.h"
#include "platform/forms/App.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/FileChannels.h"
#include "platform/win32/user32.h"
#include "startup/RunState.h"
#include "startup/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Counts the start lines in the whole log; stepping one character past each match keeps find from
// returning the same one again.
size_t StartRecords(const fs::path& log) {
    const std::string text = ReadFile(log);
    size_t count = 0;
    for (size_t at = 0; (at = text.find("Starting vstro52", at)) != std::string::npos; ++at)
        ++count;
    return count;
}

TEST(Main, CommandLineTable) {
    TempPrefix prefix;
    // Tracing on, so each run shows that LoadSettings ran for its switch.
    fs::create_directories(prefix.DriveC() / "Windows");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the first Main reads it.
    std::ofstream(prefix.DriveC() / "Windows" / "glisksav.ini", std::ios::binary)
        << "[" << SettingsSection << "]\r\nErrorTrace=ON\r\ngliskes=3\r\n";

    enum class Shown { Nothing, Settings, ChangePassword };
    // parentWindow is compared only for /P and /A commands. The number follows the switch's two
    // characters: halves round to even (12.5 gives 12, 13.5 gives 14), &H1A is read as hexadecimal
    // 26, blanks inside digits are skipped, and text without a leading number or a value too large
    // for 32 bits gives 0.
    struct Row {
        const char* command;
        int32_t parentWindow;
        // Rows that leave this out expect no dialog, which includes the /P rows although they load
        // a form.
        Shown shown = Shown::Nothing;
    };
    // /P loads the preview's form, hidden; /C and /A show their dialogs.
    const Row rows[] = {
        {"", 0, Shown::Settings},
        {"/c", 0, Shown::Settings},
        {"/C", 0, Shown::Settings},
        {"/c:1234", 0, Shown::Settings},
        {"/Cxyz", 0, Shown::Settings},
        {"/p 1234", 1234},
        {"/P", 0},
        {"/p:1234", 0},
        {"/pxyz", 0},
        {"/p 12 34", 1234},
        {"/p 12.5", 12},
        {"/p 13.5", 14},
        {"/p -7", -7},
        {"/p 1234abc", 1234},
        {"/p &H1A", 26},
        {"/p 010", 10},
        {"/p 0x1A", 0},
        {"/P 99999999999", 0},
        {"/a 1234", 1234, Shown::ChangePassword},
        {"/A", 0, Shown::ChangePassword},
        {"/x", 0},
        {"/", 0},
        {"x", 0},
        {"-s", 0},
        {" /s", 0},
    };
    size_t runs = 0;
    for (const Row& row : rows) {
        // Run state and settings are globals, so each row clears what the previous Main left in
        // them.
        ResetRunState();
        ResetSettings();
        RunState.ParentWindow = 555; // must be set by /P and /A, left alone by the rest
        forms::App::SetCommand(row.command);
        Main();
        ++runs;
        const std::string name = std::string("command \"") + row.command + "\"";
        // An empty command has only its terminator, so the second character is read only when
        // there is a first.
        const char first = row.command[0], second = first ? row.command[1] : 0;
        const bool takesHandle =
            first == '/' && (second == 'p' || second == 'P' || second == 'a' || second == 'A');
        EXPECT_EQ(RunState.ParentWindow, takesHandle ? row.parentWindow : 555) << name;
        EXPECT_EQ(Settings.IniPath, "C:\\WINDOWS\\glisksav.ini") << name;
        EXPECT_EQ(Settings.GliskCount, 3) << name;
        // The log is kept from row to row, so the count must equal the number of runs so far: 3
        // after the third row.
        EXPECT_EQ(StartRecords(prefix.DriveC() / "vstro52.log"), runs) << name;
        EXPECT_EQ(RunState.SaverRunning, 0) << name;
        EXPECT_GT(RunState.TwipsPerPixelX, 0) << name;
        EXPECT_GT(RunState.TwipsPerPixelY, 0) << name;
        const bool preview = first == '/' && (second == 'p' || second == 'P');
        // The hidden preview form counts as loaded, so /P expects one form as the dialog rows do.
        EXPECT_EQ(forms::LoadedFormCount(), row.shown == Shown::Nothing && !preview ? 0 : 1)
            << name;
        EXPECT_EQ(forms::Instance<config>() != nullptr, row.shown == Shown::Settings) << name;
        EXPECT_EQ(forms::Instance<Password>() != nullptr, row.shown == Shown::ChangePassword)
            << name;
        // Without this, forms of one row would be counted in the next.
        forms::UnloadAllForTesting();
    }
    // Closes the open channels while prefix still exists, then clears the globals and the command
    // line for the tests that follow.
    runtime::CloseAllFiles();
    ResetRunState();
    ResetSettings();
    forms::App::SetCommand("");
}

TEST(Main, WindowsDirEndsInBackslash) {
    EXPECT_EQ(WindowsDir(), "C:\\Windows\\");
}

// The result is -1 for true and 0 for false. A window with another caption must not matter, and
// destroying the window must bring back -1.
TEST(Main, NoWindowTitledSeesAnyTopLevelWindow) {
    EXPECT_EQ(NoWindowTitled(RunningCaption), -1);
    const HWND other = user32::CreateOffscreenWindow(RunningCaption);
    EXPECT_EQ(NoWindowTitled(RunningCaption), 0);
    EXPECT_EQ(NoWindowTitled("vistaro"), -1);
    user32::DestroyOffscreenWindow(other);
    EXPECT_EQ(NoWindowTitled(RunningCaption), -1);
}

} // namespace
