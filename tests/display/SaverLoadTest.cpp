// The saver form's set-up, its geometry by screen mode, and a close request during a run.
#include "SaverFixture.h"
#include "password/passcheck.h"
#include "platform/forms/Screen.h"
#include "startup/SystemHelpers.h"

#include <QWidget>
#include <cmath>

namespace {

using SaverLoad = SaverFixture;

// The state is first filled with values a load must replace, so the zeros checked afterwards can
// only come from the load handler.
TEST_F(SaverLoad, PreparesEverythingTheTickReads) {
    RunState.ExitRequested = 1;
    RunState.PromptOpen = 1;
    RunState.InputSeen = 1;
    RunState.MoveCount = 30;
    RunState.MoveWindowEnd = 12.5f;
    // Slot 0 gets a value of its own to show that clearing starts at slot 1.
    ActorState[0] = 7;
    for (int i = 1; i < SlotCount; ++i)
        ActorState[i] = 1;
    WriteSettingsFile("gliskes= 3\r\n");
    // The form is loaded directly here: LoadSaver would stop the timer, clear the slots and fill
    // the buffer itself, hiding whether the load handler did so.
    RunState.SaverRunning = -1;
    saver& form = forms::Load<saver>();

    EXPECT_EQ(form.Caption(), "vistaro running");
    EXPECT_EQ(RunState.ExitRequested, 0);
    EXPECT_EQ(RunState.PromptOpen, 0);
    EXPECT_EQ(RunState.InputSeen, 0);
    EXPECT_EQ(RunState.MoveCount, 0);
    EXPECT_EQ(RunState.MoveWindowEnd, 0.0f);
    EXPECT_EQ(Settings.GliskCount, 3) << "settings are read afresh";
    // As with ShowCursor in Windows, a counter below zero means the cursor is hidden.
    EXPECT_EQ(user32::CursorCounter(), -1);
    EXPECT_TRUE(user32::ScreenSaverRunning());
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_EQ(form.Timer1.Interval(), 67);
    EXPECT_EQ(form.ActorSlots, 28);
    EXPECT_EQ(form.Busy, 0);
    // The first index picks the quantity and the second the frame: row 3 holds widths, and frame
    // 19 is 6 pixels wide.
    EXPECT_EQ(FrameRect[3][19], 6) << "the frame table is filled";
    EXPECT_EQ(ActorState[0], 7) << "slot 0 is not touched";
    for (int i = 1; i < SlotCount; ++i)
        EXPECT_EQ(ActorState[i], 0) << "slot " << i;
    EXPECT_TRUE(form.gamescreen.Visible());
    EXPECT_FALSE(form.buffer.Visible());
    EXPECT_FALSE(form.background.Visible());
    const Pixels buffer = Snapshot(form.buffer);
    EXPECT_EQ(buffer.width, 640);
    EXPECT_EQ(buffer.height, 480);
    EXPECT_TRUE(buffer == Snapshot(form.background));
    EXPECT_NEAR(form.Width(), forms::Screen::Width(), 1e-6);
    EXPECT_NEAR(form.Height(), forms::Screen::Height(), 1e-6);

    // While SaverRunning is -1 an unload from outside is cancelled, so it must be 0 before the
    // form can be unloaded here.
    RunState.SaverRunning = 0; // as the tick leaves it
    forms::Unload(form);
    EXPECT_FALSE(user32::ScreenSaverRunning());
    EXPECT_EQ(user32::CursorCounter(), -1) << "only the tick restores the cursor";
}

// The presented picture: centred at 640x480 for any CenterMode but 0, else over the screen.
TEST_F(SaverLoad, PlacesTheOutputByScreenMode) {
    const double twipsX = forms::Screen::TwipsPerPixelX();
    const double twipsY = forms::Screen::TwipsPerPixelY();
    const double screenWidth = forms::Screen::Width(), screenHeight = forms::Screen::Height();
    // Screen sizes are in twips, so dividing by twips per pixel gives pixels: at 15 twips per
    // pixel, 9600 twips are 640 pixels. Rounding keeps a quotient such as 639.9999 from losing a
    // pixel.
    const int pixelsX = static_cast<int>(std::lround(screenWidth / twipsX));
    const int pixelsY = static_cast<int>(std::lround(screenHeight / twipsY));
    struct Row {
        const char* name;
        const char* center;
        bool centred;
    };
    const Row rows[] = {
        {"1 centres", "center= 1\r\n", true},  {"2 centres", "center= 2\r\n", true},
        {"-1 centres", "center=-1\r\n", true}, {"0 stretches", "center= 0\r\n", false},
        {"missing key centres", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before the load, which is when the settings are read. An empty body still
        // writes the section header, so the last row tests a missing key, not a missing file.
        WriteSettingsFile(row.center);
        saver& form = LoadSaver();
        if (row.centred) {
            EXPECT_EQ(form.OutWidth, 640);
            EXPECT_EQ(form.OutHeight, 480);
            // Half of the space left over, turned back into twips: on a screen 800 pixels wide the
            // picture starts at pixel 80. Dividing by 2.0 keeps the half pixel of an odd
            // remainder.
            EXPECT_NEAR(form.gamescreen.Left(), (pixelsX - 640) / 2.0 * twipsX, 1e-6);
            EXPECT_NEAR(form.gamescreen.Top(), (pixelsY - 480) / 2.0 * twipsY, 1e-6);
            EXPECT_NEAR(form.gamescreen.Width(), 640 * twipsX, 1e-6);
            EXPECT_NEAR(form.gamescreen.Height(), 480 * twipsY, 1e-6);
        } else {
            EXPECT_EQ(form.OutWidth, pixelsX);
            EXPECT_EQ(form.OutHeight, pixelsY);
            EXPECT_NEAR(form.gamescreen.Left(), 0, 1e-6);
            EXPECT_NEAR(form.gamescreen.Top(), 0, 1e-6);
            EXPECT_NEAR(form.gamescreen.Width(), screenWidth, 1e-6);
            EXPECT_NEAR(form.gamescreen.Height(), screenHeight, 1e-6);
        }
        // The form has to go before the next row, or that row would not get a fresh load. No event
        // loop runs between rows, so deferred deletions are carried out explicitly.
        forms::UnloadAllForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "ScreenSaveUsePassword" as a number; values outside 16 bits are held at the range's ends.
TEST_F(SaverLoad, ReadsThePasswordSwitch) {
    struct Row {
        const char* name;
        const char* hiveValues; // null: no hive at all
        int16_t expect;
    };
    const Row rows[] = {
        {"no hive", nullptr, 0},
        {"value missing", "\"ScreenSaveActive\"=\"1\"\n", 0},
        {"dword 1", "\"ScreenSaveUsePassword\"=dword:00000001\n", 1},
        {"dword 0", "\"ScreenSaveUsePassword\"=dword:00000000\n", 0},
        {"dword 4294967295 reads its first digits", "\"ScreenSaveUsePassword\"=dword:ffffffff\n",
         429},
        {"text 1", "\"ScreenSaveUsePassword\"=\"1\"\n", 1},
        {"text that is no number", "\"ScreenSaveUsePassword\"=\"yes\"\n", 0},
        {"text above 16 bits", "\"ScreenSaveUsePassword\"=\"99999\"\n", 32767},
        {"text below 16 bits", "\"ScreenSaveUsePassword\"=\"-70000\"\n", -32768},
        {"text rounds halves to even", "\"ScreenSaveUsePassword\"=\"2.5\"\n", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes away the hive of the previous row, so that the row with null values really runs
        // without one. Removing a file that does not exist is no error.
        std::filesystem::remove(m_prefix.Prefix() / "user.reg");
        if (row.hiveValues)
            WriteHive(row.hiveValues);
        // No row expects 99, so a load that leaves the field untouched fails in every row,
        // including those that expect 0.
        RunState.UsePassword = 99;
        LoadSaver();
        EXPECT_EQ(RunState.UsePassword, row.expect);
        forms::UnloadAllForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The toolkit's window of a form by its caption, as the window system sees it.
QWidget* VisibleWindowTitled(const char* title) {
    // Hidden windows are passed over, so a form that is loaded but not shown is not found.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == QLatin1String(title))
            return widget;
    // Records the failure without ending the test; the hidden widget returned below lets callers
    // use the result without a null check.
    ADD_FAILURE() << "no window titled " << title;
    static QWidget none;
    return &none;
}

// A close request to the run's window is input, never an unload: without a password the tick
// ends the run by its own path; with one the tick opens the prompt, and closing the prompt
// leaves the run going.
TEST_F(SaverLoad, CloseRequestCountsAsInput) {
    const struct {
        const char* name;
        int16_t usePassword;
        const char* password;
        bool expectPrompt;
    } rows[] = {
        {"no password", 0, "pw", false},
        {"switch on but no password", 1, "", false},
        {"password applies", 1, "pw", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        saver& form = LoadSaver();
        forms::Show<saver>(); // on screen, where a close request can reach it
        // These values are set after loading because the load reads the password switch and the
        // settings afresh and would overwrite them.
        RunState.UsePassword = row.usePassword;
        Settings.SaverPassword = row.password;
        Settings.GliskCount = 0;
        // The later cursor checks only mean something if the load has hidden the cursor.
        ASSERT_EQ(user32::CursorCounter(), -1);

        // QWidget::close returns false when the window ignores the close event.
        EXPECT_FALSE(VisibleWindowTitled("vistaro running")->close())
            << "the window refuses the close";
        EXPECT_FALSE(forms::Unload(form)) << "an unload from outside is cancelled";
        EXPECT_EQ(forms::Instance<saver>(), &form);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(RunState.SaverRunning, -1);
        EXPECT_EQ(RunState.InputSeen, 1);
        EXPECT_TRUE(user32::ScreenSaverRunning());
        EXPECT_EQ(user32::CursorCounter(), -1);

        // The first tick after the input only reacts to it: it opens the prompt when both the
        // switch and a password are set, and otherwise requests the exit, which the following tick
        // carries out.
        RunTick(form);
        if (row.expectPrompt) {
            passcheck* prompt = forms::Instance<passcheck>();
            ASSERT_NE(prompt, nullptr) << "the close opens the prompt as a click does";
            EXPECT_EQ(RunState.ExitRequested, 0);
            VisibleWindowTitled("Windows Screen Saver")->close();
            EXPECT_EQ(forms::Instance<passcheck>(), nullptr) << "a close of the prompt closes it";
            EXPECT_EQ(RunState.PromptOpen, 0);
            // Two ticks, because an exit takes one to be requested and one to be carried out; a
            // single tick could miss an exit wrongly started by closing the prompt.
            RunTick(form);
            RunTick(form);
            EXPECT_EQ(forms::Instance<saver>(), &form) << "the run goes on";
            EXPECT_EQ(RunState.SaverRunning, -1);
        } else {
            EXPECT_EQ(RunState.ExitRequested, 1);
            // This tick unloads the form, so the reference must not be used afterwards; the checks
            // below go through Instance and the global state.
            RunTick(form);
            EXPECT_EQ(RunState.SaverRunning, 0) << "the next tick ends the run";
            EXPECT_EQ(forms::Instance<saver>(), nullptr);
            EXPECT_EQ(user32::CursorCounter(), 0);
            EXPECT_FALSE(user32::ScreenSaverRunning());
        }
        forms::UnloadAllForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A load takes the cursor counter from 0 to -1, so counter and run state return to their
        // start for the next row. The unload above does not bring the cursor back when the run was
        // still going.
        ResetRunState();
        user32::ResetForTesting();
    }
}

} // namespace
