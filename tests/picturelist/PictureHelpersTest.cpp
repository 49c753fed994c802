// The random pick, the busy flag and its wait, and the hourglass pointer.
#include "picturelist/PictureHelpers.h"
#include "platform/forms/Events.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Random.h"
#include "platform/win32/user32.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <cmath>
#include <set>

namespace {

// The pick, the busy flag, the clock and the pointer are shared by the whole process, so they are
// reset before and after each test.
class PictureHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPictureHelpers();
        runtime::ResetRandom();
    }
    void TearDown() override {
        // Some clocks set below refer to local variables of their test, so they must go before
        // anything reads the clock again.
        runtime::SetClockForTesting({});
        runtime::ResetRandom();
        ResetPictureHelpers();
        forms::Screen::SetMousePointer(forms::Screen::vbDefault);
        user32::ResetForTesting();
        QCoreApplication::processEvents();
    }
};

TEST_F(PictureHelpersTest, PickIsOneTo113AndNever51) {
    // A clock that moves on at every reading, so that the run is the same every time.
    float now = 1000.0f;
    // Near 1000 neighbouring floats lie about 0.00006 apart, so adding 0.001 does change the
    // value.
    runtime::SetClockForTesting([&now] { return now += 0.001f; });
    std::set<int16_t> seen;
    for (int i = 0; i < 20000; ++i) {
        PickRandom();
        ASSERT_GE(RandomPick, 1);
        ASSERT_LE(RandomPick, 113);
        ASSERT_NE(RandomPick, 51);
        seen.insert(RandomPick);
    }
    EXPECT_EQ(seen.size(), 112u) << "every other value comes up";
}

TEST_F(PictureHelpersTest, EveryDrawFollowsAReseed) {
    // A clock value whose reseed makes the very first draw 51.
    float bad = -1.0f;
    // A draw is 51 when Rnd lies from 50/113 to just under 51/113, about 0.4425 to 0.4513, so
    // roughly one clock value in 113 will do.
    for (int step = 1; step < 100000 && bad < 0; ++step) {
        const float clock = static_cast<float>(step) / 1000.0f;
        runtime::SetClockForTesting([clock] { return clock; });
        // Every try starts from the same generator state, so the draw depends on the clock value
        // alone and can be repeated below.
        runtime::ResetRandom();
        runtime::Randomize();
        if (std::floor(113.0 * runtime::Rnd() + 1.0) == 51)
            bad = clock;
    }
    ASSERT_GE(bad, 0.0f);

    int readings = 0;
    // This clock stands still: the second reseed gets the same time as the first and must still
    // lead away from 51.
    runtime::SetClockForTesting([&readings, bad] {
        ++readings;
        return bad;
    });
    runtime::ResetRandom();
    PickRandom();
    EXPECT_NE(RandomPick, 51);
    EXPECT_GE(readings, 2) << "the draw of 51 is followed by a fresh reseed";

    // Any other first draw is kept: one reseed, one draw.
    const float good = bad + 0.001f;
    runtime::SetClockForTesting([good] { return good; });
    runtime::ResetRandom();
    runtime::Randomize();
    const double first = std::floor(113.0 * runtime::Rnd() + 1.0);
    // If this neighbouring clock value gave 51 as well, the single reading expected below would
    // not hold.
    ASSERT_NE(first, 51.0);
    readings = 0;
    runtime::SetClockForTesting([&readings, good] {
        ++readings;
        return good;
    });
    runtime::ResetRandom();
    PickRandom();
    EXPECT_EQ(RandomPick, first);
    EXPECT_EQ(readings, 1);
}

TEST_F(PictureHelpersTest, WaitWhileBusyReturnsAtOnceUnlessTheFlagIsOne) {
    // The values 2 and -1 tell a test for exactly 1 from a test for anything but zero.
    for (const int16_t flag : {int16_t(0), int16_t(2), int16_t(-1)}) {
        BusyFlag = flag;
        bool pumped = false;
        QTimer::singleShot(0, [&pumped] { pumped = true; });
        WaitWhileBusy();
        EXPECT_FALSE(pumped) << "flag " << flag;
        // The timer's handler refers to pumped, so it has to run before this round ends.
        QCoreApplication::processEvents();
        EXPECT_TRUE(pumped);
    }
}

TEST_F(PictureHelpersTest, WaitWhileBusyRunsEventsUntilAHandlerClearsTheFlag) {
    // Once from the outermost level, once from inside a handler.
    for (const bool insideHandler : {false, true}) {
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(5);
        // The flag is cleared from a timer, so a wait that ran no events would not end.
        QTimer::singleShot(60, [] { ClearBusy(); });
        SetBusy();
        EXPECT_EQ(BusyFlag, 1);
        if (insideHandler) {
            forms::HandlerScope scope;
            WaitWhileBusy();
        } else {
            WaitWhileBusy();
        }
        EXPECT_EQ(BusyFlag, 0);
        EXPECT_GT(ticks, 0) << "other handlers ran during the wait";
    }
}

TEST_F(PictureHelpersTest, HourglassOverEveryWindowAndBack) {
    // Gives -1 when no override cursor is set, a value that no Qt cursor shape has.
    auto shape = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr ? int(cursor->shape()) : -1;
    };
    EXPECT_EQ(shape(), -1);
    HourglassOn();
    EXPECT_EQ(forms::Screen::MousePointer(), 11);
    EXPECT_EQ(shape(), int(Qt::WaitCursor));
    HourglassOff();
    EXPECT_EQ(forms::Screen::MousePointer(), 0);
    EXPECT_EQ(shape(), -1) << "each window's own pointer again";

    // A hidden cursor stays hidden under the hourglass, and each setting keeps its own.
    HourglassOn();
    ShowCursor(FALSE);
    EXPECT_EQ(shape(), int(Qt::BlankCursor));
    HourglassOff();
    EXPECT_EQ(shape(), int(Qt::BlankCursor));
    // The hourglass is set while the cursor is hidden, so showing the cursor has to bring up the
    // wait shape.
    HourglassOn();
    ShowCursor(TRUE);
    EXPECT_EQ(shape(), int(Qt::WaitCursor));
    HourglassOff();
    EXPECT_EQ(shape(), -1);
}

} // namespace
