// The input watch: clicks and character keys at once, mouse movement in bursts.
#include "SaverFixture.h"
#include "platform/forms/detail/Access.h"

#include <QTest>
#include <functional>

namespace {

using InputWatch = SaverFixture;

// Each row is a series of mouse moves at the given clock values.
TEST_F(InputWatch, MouseMovesCountInOneSecondWindows) {
    // The moves are clock readings in seconds; the expected values are the state after the last of
    // them.
    struct Row {
        const char* name;
        std::vector<float> moves;
        int16_t expectInput;
        int32_t expectCount;
        float expectWindowEnd;
    };
    // burst(1000.0f, 21, 0.01f) gives 21 moves from 1000.00 to about 1000.20, all within the first
    // window.
    auto burst = [](float start, int count, float spacing) {
        std::vector<float> moves;
        for (int n = 0; n < count; ++n)
            moves.push_back(start + n * spacing);
        return moves;
    };
    auto join = [](std::vector<float> a, const std::vector<float>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // In the slow row a window takes its opening move and 16 more, 17 in all. 1000 moves fill 58
    // windows (986 moves) and leave 14: one opens the last window at 1061.625 and 13 are counted.
    // Past midnight a day is added before comparing: 0.375 stands for 86400.375, inside a window
    // ending at 86400.5, while 0.625 falls after it.
    const Row rows[] = {
        {"the opening move counts 0", {1000.0f}, 0, 0, 1001.0f},
        {"21 quick moves leave the flag", burst(1000.0f, 21, 0.01f), 0, 20, 1001.0f},
        {"the 22nd move sets it however late", join(burst(1000.0f, 21, 0.01f), {5000.0f}), 1, 21,
         1001.0f},
        {"a move at the window's end still counts", {1000.0f, 1001.0f}, 0, 1, 1001.0f},
        {"a move after the window opens a new one",
         {1000.0f, 1000.5f, 1000.5f, 1001.5f},
         0,
         0,
         1002.5f},
        // 16 moves follow each opening move within its second: the count never passes 16.
        {"slow movement never sets it", burst(1000.0f, 1000, 0.0625f), 0, 13, 1062.625f},
        {"clock exactly 0 opens no window", {0.0f}, 0, 1, 0.0f},
        {"window opened before midnight goes on after it",
         {86399.5f, 0.25f, 0.375f},
         0,
         2,
         86400.5f},
        {"window opened before midnight ends a second later",
         {86399.5f, 0.25f, 0.625f},
         0,
         0,
         1.625f},
        {"window from before midnight long ended", {50000.0f, 100.0f}, 0, 0, 101.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this a row would go on counting in the window left by the row before.
        ResetRunState();
        for (float clock : row.moves) {
            // The fixture's clock returns m_clock, so this is the time the next call sees.
            m_clock = clock;
            CountMouseMove();
        }
        EXPECT_EQ(RunState.InputSeen, row.expectInput);
        EXPECT_EQ(RunState.MoveCount, row.expectCount);
        EXPECT_EQ(RunState.MoveWindowEnd, row.expectWindowEnd);
    }
}

// Real events on the shown form: what counts as input and what does not.
TEST_F(InputWatch, ClicksAndCharacterKeysCountOtherKeysDoNot) {
    // LoadSaver stops the form's timer, so no tick can act on the input flag between an event and
    // its check.
    saver& form = LoadSaver();
    forms::Show<saver>();
    QWidget* screen = forms::detail::WidgetOf(form.gamescreen);
    QWidget* border = forms::detail::WidgetOf(form);
    struct Row {
        const char* name;
        std::function<void()> input;
        int16_t expectInput;
    };
    const Row rows[] = {
        {"click on the picture", [&] { QTest::mouseClick(screen, Qt::LeftButton); }, 1},
        {"click on the border",
         [&] {
             // Without a position the click would land in the middle of the form, where the
             // picture lies; (2, 2) is close to the form's corner.
             QTest::mouseClick(border, Qt::LeftButton, {}, {2, 2});
         },
         1},
        {"letter on the picture", [&] { QTest::keyClick(screen, Qt::Key_A); }, 1},
        {"Escape", [&] { QTest::keyClick(screen, Qt::Key_Escape); }, 1},
        {"arrow key", [&] { QTest::keyClick(screen, Qt::Key_Left); }, 0},
        {"function key", [&] { QTest::keyClick(screen, Qt::Key_F1); }, 0},
        {"Shift alone", [&] { QTest::keyClick(screen, Qt::Key_Shift); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so that neither an earlier flag nor moves already counted can
        // decide this one.
        RunState.InputSeen = 0;
        RunState.MoveCount = 0;
        RunState.MoveWindowEnd = 0;
        row.input();
        // Events still queued are delivered before the flag is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(RunState.InputSeen, row.expectInput);
    }
}

} // namespace
