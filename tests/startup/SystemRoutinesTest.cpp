// The auxiliary routines: the system saver switch, Pause against a clock that runs with real
// time from a chosen start, the number text, the run flag and the centring of a form.
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Clock.h"
#include "platform/win32/user32.h"
#include "startup/RunState.h"
#include "startup/SystemRoutines.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cmath>
#include <ctime>
#include <iostream>
#include <qguiapplication_platform.h>

#include <X11/Xlib.h>

namespace {

// The flag is handed on as a number and not reduced to 0 or 1, so "on" arrives as -1, which is
// 0xFFFFFFFF when read as unsigned.
TEST(SystemRoutines, SaverSwitchPassesZeroAndAllBits) {
    DisableSaver();
    EXPECT_EQ(user32::ScreenSaveActiveFlag(), 0u);
    EnableSaver();
    EXPECT_EQ(user32::ScreenSaveActiveFlag(), 0xFFFFFFFFu) << "-1, not 1";
}

TEST(SystemRoutines, TrimNumberHasNoBlanks) {
    struct Row {
        int16_t n;
        const char* text;
    };
    // Positive numbers get no leading blank here, unlike in the settings file. Both ends of
    // int16_t are included because -32768 has no positive counterpart in 16 bits.
    const Row rows[] = {{0, "0"}, {5, "5"}, {-32768, "-32768"}, {32767, "32767"}, {-1, "-1"}};
    for (const Row& row : rows)
        EXPECT_EQ(TrimNumber(row.n), row.text) << row.n;
}

TEST(SystemRoutines, ResetFlagsEndsTheRunsWait) {
    // -1 is the "true" value of this flag. The state is global, so the test resets it at the end.
    RunState.SaverRunning = -1;
    ResetFlags();
    EXPECT_EQ(RunState.SaverRunning, 0);
    ResetRunState();
}

class WideForm : public forms::Form {
  public:
    // The size is given in twips, so the pixels are multiplied by the twips per pixel of each
    // direction. 1200 by 900 has to exceed the test screen for the overhang checks to mean
    // anything.
    WideForm() { SetClientSize(forms::Screen::TwipsPerPixelX() * 1200, forms::Screen::TwipsPerPixelY() * 900); }
};

class SmallForm : public forms::Form {
  public:
    SmallForm() { SetClientSize(forms::Screen::TwipsPerPixelX() * 200, forms::Screen::TwipsPerPixelY() * 100); }
};

TEST(SystemRoutines, CenterFormByItsOuterSize) {
    const double screenWidth = forms::Screen::Width();
    const double screenHeight = forms::Screen::Height();
    ASSERT_GT(screenWidth, 0);

    forms::Form& small = forms::Load<SmallForm>();
    // Starting from the corner means the form has to be moved to pass.
    small.Move(0, 0);
    const double width = small.Width(), height = small.Height();
    CenterForm(small);
    // One pixel of tolerance, because a window lands on whole pixels while the computed centre may
    // lie between two.
    EXPECT_NEAR(small.Left(), screenWidth / 2 - width / 2, forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(small.Top(), screenHeight / 2 - height / 2, forms::Screen::TwipsPerPixelY());
    EXPECT_EQ(small.Width(), width) << "the size does not change";
    EXPECT_EQ(small.Height(), height);

    // Larger than the screen: it overhangs by the same amount on each side.
    forms::Form& wide = forms::Load<WideForm>();
    ASSERT_GT(wide.Width(), screenWidth);
    CenterForm(wide);
    EXPECT_LT(wide.Left(), 0);
    EXPECT_LT(wide.Top(), 0);
    // The left overhang is -Left and the right one is Left + Width - screen. In pixels, 1200 on a
    // screen of 800 gives Left = -200, and 1000 - 800 = 200 on the right. Each side may be off by
    // rounding, hence two pixels.
    EXPECT_NEAR(-wide.Left(), wide.Left() + wide.Width() - screenWidth, 2 * forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(-wide.Top(), wide.Top() + wide.Height() - screenHeight, 2 * forms::Screen::TwipsPerPixelY());
    forms::UnloadAllForTesting();
}

// A clock that reads a chosen second of the day exactly at its first reading and runs with
// real time from there, turning to 0 at midnight.
class PauseTest : public ::testing::Test {
  protected:
    // The clock function captures this fixture, so it must be replaced before the fixture is
    // destroyed.
    void TearDown() override { runtime::SetClockForTesting({}); }
    void StartClockAt(double start) {
        // An invalid timer marks that no reading has been taken yet. Starting it at the first
        // reading keeps the delay between this call and Pause out of the measured time.
        m_elapsed.invalidate();
        runtime::SetClockForTesting([this, start] {
            if (!m_elapsed.isValid()) {
                m_elapsed.start();
                return static_cast<float>(start);
            }
            return static_cast<float>(std::fmod(start + m_elapsed.nsecsElapsed() / 1e9, 86400.0));
        });
    }
    QElapsedTimer m_elapsed;
};

TEST_F(PauseTest, WaitsUntilTheRoundedEndTime) {
    struct Row {
        const char* name;
        double start;
        int32_t seconds;
        double waits; // seconds of real time until the end time
    };
    // The end time is the start rounded to a whole second, halves to even, plus the count. 100.7
    // with 1 gives 101 + 1 = 102, a wait of 1.3 s, while 100.2 with 1 gives 101 and only 0.8 s.
    // From 86399.8 the end is 86401, which the clock shows as 1 after midnight.
    const Row rows[] = {
        {"0 with a fraction below one half", 100.2, 0, 0.0},
        {"0 with a fraction above one half", 100.7, 0, 0.3},
        {"0 at one half rounds down to even", 100.5, 0, 0.0},
        {"0 at one half rounds up to even", 101.5, 0, 0.5},
        {"1", 100.2, 1, 0.8},
        {"1 from a fraction above one half", 100.7, 1, 1.3},
        {"a negative count", 100.7, -3, 0.0},
        {"across midnight", 86399.8, 1, 1.2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool pumped = false;
        // A zero timer fires only when events are processed, so it shows whether Pause entered the
        // event loop at all.
        QTimer::singleShot(0, [&pumped] { pumped = true; });
        StartClockAt(row.start);
        Pause(row.seconds);
        const double waited = m_elapsed.isValid() ? m_elapsed.nsecsElapsed() / 1e9 : 0.0;
        EXPECT_EQ(pumped, row.waits > 0) << "events run only while it waits";
        // A float near 86400 moves in steps of 1/128 s, so the clock can reach the end time
        // slightly early.
        EXPECT_GE(waited + 0.01, row.waits);
        EXPECT_LT(waited, row.waits + 0.5) << "it returns once the end time is reached";
        // If Pause did not wait, the timer is still pending. It has to fire now, while the
        // variable it writes to exists.
        QCoreApplication::processEvents();
    }
}

TEST_F(PauseTest, HandlersRunWhileItWaits) {
    StartClockAt(500.2);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    Pause(1);
    // The end time is 501, so the wait lasts about 0.8 s, enough for some 40 ticks. Asking for
    // more than 10 leaves room for a busy machine.
    EXPECT_GT(ticks, 10);
}

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The wait sleeps in the event loop: two seconds of it cost the process almost nothing.
TEST_F(PauseTest, TwoSecondsCostWellUnderFivePercentOfACore) {
    QElapsedTimer wall;
    wall.start();
    const double before = ProcessSeconds();
    // This runs on the real clock, so the wait depends on the fraction of the second at the start:
    // from just over 1.5 s to just under 2.5 s.
    Pause(2);
    const double cpu = ProcessSeconds() - before;
    const double seconds = wall.nsecsElapsed() / 1e9;
    ASSERT_GT(seconds, 1.4);
    std::cout << "Pause(2): " << seconds << " s waited, " << cpu * 1000 << " ms processor time ("
              << 100 * cpu / seconds << "% of a core)\n";
    EXPECT_LT(cpu / seconds, 0.05);
}

// On a real X server (run under with_xvfb.sh): the server's own saver, seen from another
// connection, goes off and comes back with the timeout it had; the other settings stay.
TEST(SaverSwitchX11, TurnsTheServersSaverOffAndBack) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    // A second connection reports what the server holds, not what the application's own connection
    // believes it has set.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    struct Saver {
        int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    };
    auto read = [other, x11] {
        // Xlib buffers requests. Without this sync the other connection could ask before the
        // server has handled the change made by the application.
        XSync(x11->display(), False);
        Saver saver;
        XGetScreenSaver(other, &saver.timeout, &saver.interval, &saver.blanking, &saver.exposures);
        return saver;
    };
    // Unusual values are chosen so that a restored 321 cannot be mistaken for a server default.
    XSetScreenSaver(other, 321, 45, PreferBlanking, AllowExposures);
    XSync(other, False);
    const Saver before = read();
    ASSERT_EQ(before.timeout, 321);

    DisableSaver();
    const Saver off = read();
    EXPECT_EQ(off.timeout, 0);
    // XSetScreenSaver sets all four values in one call, so turning the timeout off has to pass the
    // other three back unchanged.
    EXPECT_EQ(off.interval, before.interval);
    EXPECT_EQ(off.blanking, before.blanking);
    EXPECT_EQ(off.exposures, before.exposures);

    EnableSaver();
    const Saver on = read();
    EXPECT_EQ(on.timeout, 321);
    EXPECT_EQ(on.interval, before.interval);
    EXPECT_EQ(on.blanking, before.blanking);
    EXPECT_EQ(on.exposures, before.exposures);
    XCloseDisplay(other);
}

} // namespace
