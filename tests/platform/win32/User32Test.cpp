// user32 under the offscreen platform: the cursor counter and the blank pointer, the running
// flag, and FindWindowA over the offscreen table.
#include "platform/win32/user32.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <string>

namespace {

// Looks at the top of Qt's stack of override cursors, which is null when none is set. An override
// of another shape does not count as blank.
bool PointerBlank() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::BlankCursor;
}

// The program's two cursor routines: call at least once, until hidden (below 0) or shown.
int HideCursorLike() {
    // The call comes before the test, so a pointer already hidden is counted down once more: from
    // -1 this makes one call and ends at -2.
    int calls = 0;
    int counter = 0;
    do {
        counter = ShowCursor(FALSE);
        ++calls;
        // Checked after each step, not just at the end, because the pointer has to change exactly
        // when the counter crosses between 0 and -1.
        EXPECT_EQ(PointerBlank(), counter < 0) << "after call " << calls << ", counter " << counter;
    } while (counter >= 0);
    return calls;
}

int RestoreCursorLike() {
    // The mirror image: from -3 the counter goes -2, -1, 0 in three calls, and from 0 one call
    // still takes it to 1.
    int calls = 0;
    int counter = 0;
    do {
        counter = ShowCursor(TRUE);
        ++calls;
        EXPECT_EQ(PointerBlank(), counter < 0) << "after call " << calls << ", counter " << counter;
    } while (counter < 0);
    return calls;
}

// The counter, the flag and the window table outlive a test, so they are reset before each one and
// again after it.
class User32Test : public ::testing::Test {
  protected:
    void SetUp() override { user32::ResetForTesting(); }
    void TearDown() override {
        user32::ResetForTesting();
        // An override left behind would keep the pointer blank for the rest of the process.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "reset leaves no override";
    }
    // Gets there through ShowCursor itself, so that the override cursor matches the counter. At
    // most one of the two loops runs.
    static void StartAt(int counter) {
        user32::ResetForTesting();
        while (user32::CursorCounter() < counter)
            ShowCursor(TRUE);
        while (user32::CursorCounter() > counter)
            ShowCursor(FALSE);
        // A failing ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(user32::CursorCounter(), counter);
    }
};

TEST_F(User32Test, ShowCursorCountsFromZeroAndReturnsTheNewValue) {
    EXPECT_EQ(user32::CursorCounter(), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_TRUE(PointerBlank());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_TRUE(PointerBlank());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    // Qt stacks override cursors and each needs its own restore. Had the step to -2 pushed a
    // second one, it would still be set here at 0.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr)
        << "the blank pointer is set once however low the counter goes";
}

TEST_F(User32Test, HideAndRestoreLoopsEndWhereTheyShould) {
    struct Row {
        const char* name;
        int start;
        bool hide;
        int calls;
        int end;
    };
    const Row rows[] = {
        {"hide from 2", 2, true, 3, -1},      {"hide from 0", 0, true, 1, -1},
        {"hide from -1", -1, true, 1, -2},    {"restore from -3", -3, false, 3, 0},
        {"restore from -1", -1, false, 1, 0}, {"restore from 0", 0, false, 1, 1},
    };
    // StartAt resets first, so the rows do not depend on one another.
    for (const Row& row : rows) {
        StartAt(row.start);
        const int calls = row.hide ? HideCursorLike() : RestoreCursorLike();
        EXPECT_EQ(calls, row.calls) << row.name;
        EXPECT_EQ(user32::CursorCounter(), row.end) << row.name;
        EXPECT_EQ(PointerBlank(), row.end < 0) << row.name;
    }
}

TEST_F(User32Test, RunningFlagReportsItsPreviousState) {
    EXPECT_FALSE(user32::ScreenSaverRunning());
    struct Row {
        const char* name;
        UINT on;
        BOOL previous;
    };
    // The order matters: each row's previous state is what the row before it set. The first one
    // relies on the reset in SetUp.
    const Row rows[] = {
        {"on from off", 1, FALSE}, {"on again", 1, TRUE},   {"any non-zero is on", 97, TRUE},
        {"off from on", 0, TRUE},  {"off again", 0, FALSE},
    };
    for (const Row& row : rows) {
        // Neither TRUE nor FALSE, so a call that does not fill it in is noticed.
        BOOL previous = 0x5A5A5A5A;
        EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, row.on, &previous, 0), TRUE)
            << row.name;
        EXPECT_EQ(previous, row.previous) << row.name;
        EXPECT_EQ(user32::ScreenSaverRunning(), row.on != 0) << row.name;
    }
    // The place for the previous state is optional, and the flag has to change without it.
    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0), TRUE)
        << "no place for the previous state";
    EXPECT_TRUE(user32::ScreenSaverRunning());
    user32::RefreshGrabs(); // no X display: nothing to grab
    user32::ResetForTesting();
    EXPECT_FALSE(user32::ScreenSaverRunning());

    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0), TRUE);
    EXPECT_EQ(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0), TRUE);
    // An unknown action must fail without writing through the pointer.
    BOOL untouched = 0x5A5A5A5A;
    EXPECT_EQ(SystemParametersInfoA(0x2000, 1, &untouched, 0), FALSE) << "unknown action";
    EXPECT_EQ(untouched, 0x5A5A5A5A);
}

TEST_F(User32Test, FindWindowMatchesTheOffscreenTableByExactTitle) {
    const HWND running = user32::CreateOffscreenWindow("vistaro running");
    const HWND other = user32::CreateOffscreenWindow("Editor");
    // Has the same title as the first window, to show that the earliest made is found, and later
    // that destroying one leaves the other.
    const HWND twin = user32::CreateOffscreenWindow("vistaro running");
    // A named string, because the rows below keep a pointer to its text. Its last byte is above
    // 0x7F, so title and search text have to be converted alike to match.
    const std::string accented = "caf\xE9"; // code-page text
    const HWND cafe = user32::CreateOffscreenWindow(accented);
    EXPECT_NE(running, 0u);
    EXPECT_NE(running, other);

    struct Row {
        const char* name;
        const char* title;
        HWND found;
    };
    // The match needs the whole title with the same case. An empty or null title finds nothing;
    // null does not act as a wildcard here.
    const Row rows[] = {
        {"exact title, first made", "vistaro running", running},
        {"another title", "Editor", other},
        {"code-page title", accented.c_str(), cafe},
        {"case differs", "Vistaro Running", 0},
        {"prefix only", "vistaro", 0},
        {"longer", "vistaro running ", 0},
        {"empty", "", 0},
        {"no title", nullptr, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FindWindowA(nullptr, row.title), row.found) << row.name;

    user32::DestroyOffscreenWindow(running);
    EXPECT_EQ(FindWindowA(nullptr, "vistaro running"), twin) << "the other one remains";
    user32::DestroyOffscreenWindow(twin);
    EXPECT_EQ(FindWindowA(nullptr, "vistaro running"), 0u);

    // A toolkit window registered under its own handle, then renamed.
    const HWND form = 0x00123456;
    user32::SetOffscreenWindowTitle(form, "Settings");
    EXPECT_EQ(FindWindowA(nullptr, "Settings"), form);
    user32::SetOffscreenWindowTitle(form, "vistaro running");
    EXPECT_EQ(FindWindowA(nullptr, "Settings"), 0u);
    EXPECT_EQ(FindWindowA(nullptr, "vistaro running"), form);
    user32::DestroyOffscreenWindow(form);
    user32::DestroyOffscreenWindow(other);
    user32::DestroyOffscreenWindow(cafe);
    EXPECT_EQ(FindWindowA(nullptr, "Editor"), 0u);
}

// The reset puts all of the library's state back: counter, flag, the offscreen table and its
// handles, and the title claim's answer.
TEST_F(User32Test, ResetForgetsEverything) {
    // Kept to be compared with the first handle made after the reset.
    const HWND first = user32::CreateOffscreenWindow("vistaro running");
    user32::CreateOffscreenWindow("Editor");
    // From here on the state is moved away from its defaults, so that the reset has something to
    // undo.
    ShowCursor(FALSE);
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
    // The claim fails while a window with that title exists. After the reset the same call has to
    // succeed, so the earlier refusal may not be remembered.
    EXPECT_FALSE(user32::ClaimWindowTitle("vistaro running")) << "a window has the title";

    user32::ResetForTesting();
    EXPECT_EQ(user32::CursorCounter(), 0);
    EXPECT_FALSE(user32::ScreenSaverRunning());
    EXPECT_EQ(FindWindowA(nullptr, "vistaro running"), 0u);
    EXPECT_EQ(FindWindowA(nullptr, "Editor"), 0u);
    EXPECT_TRUE(user32::ClaimWindowTitle("vistaro running"));
    // Handles are numbered from the start again, so one kept from before a reset can name a
    // different window after it.
    EXPECT_EQ(user32::CreateOffscreenWindow("again"), first) << "handles start over";
}

} // namespace
