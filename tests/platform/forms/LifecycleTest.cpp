// Form life: load, show, unload (from outside, from the form's own handlers, by a close
// request), modal shows, timers and the two kinds of event pumping.
#include "common/FormsFixture.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/FormWindow.h"
#include "platform/win32/user32.h"
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

namespace {

// Shared by the handlers and the test bodies. It lives outside the forms because the last entry,
// "freed", is written while a form is being destroyed. Tests compare the whole list, so one more
// push_back in a handler changes what many of them expect.
std::vector<std::string> g_log;

// A dialog that logs its events; what its handlers do is set through the statics.
class LogForm : public forms::Form {
  public:
    // Load and Show create the form by its type, so a test has no constructor arguments to pass
    // and sets these statics instead. The three flags are read when a handler runs and can be
    // changed while the form is loaded.
    static inline bool cancelUnload = false;
    static inline bool unloadOnClick = false;
    static inline bool unloadOnTick = false;
    // Read once, in the constructor. Set it before Load or Show; a form that is already loaded
    // needs Tick.SetInterval instead.
    static inline int tickInterval = 0;

    LogForm() {
        SetCaption("Log form");
        SetBorderStyle(forms::BorderStyle::FixedSingle);
        SetClientSize(3000, 1500);
        Ok.SetCaption("&Ok");
        Ok.Move(120, 120, 900, 330);
        Ok.Click = [this] {
            g_log.push_back("click depth " + std::to_string(forms::HandlerScope::Depth()));
            // The closure running here is stored in Ok, a member of the form being unloaded. The
            // form must therefore outlive this call, which is why an unload inside a handler puts
            // off the freeing.
            if (unloadOnClick)
                forms::Unload(*this);
        };
        Text1.Move(120, 600, 2000, 285);
        Tick.SetInterval(tickInterval);
        Tick.OnTimer = [this] {
            g_log.push_back("tick");
            if (unloadOnTick)
                forms::Unload(*this);
        };
    }
    // Tells destruction apart from unloading, which logs "unload". The body runs before Ok, Text1
    // and Tick are destroyed.
    ~LogForm() override { g_log.push_back("freed"); }
    void Form_Load() override {
        g_log.push_back("load depth " + std::to_string(forms::HandlerScope::Depth()));
    }
    void Form_Unload(int16_t& Cancel) override {
        // Logged before the decision, so a refused unload leaves an entry too.
        g_log.push_back("unload");
        Cancel = cancelUnload ? 1 : 0;
    }

    // These initializers run after the Form base is built and before the constructor body, so the
    // body can already set up the controls.
    forms::CommandButton Ok{*this};
    forms::TextBox Text1{*this};
    forms::Timer Tick{*this};
};

class LifecycleTest : public FormsTest {
  protected:
    void SetUp() override {
        // The log and the statics outlast each test, so every test starts from the same values
        // here.
        g_log.clear();
        LogForm::cancelUnload = false;
        LogForm::unloadOnClick = false;
        LogForm::unloadOnTick = false;
        LogForm::tickInterval = 0;
    }
};

using Log = std::vector<std::string>;

TEST_F(LifecycleTest, LoadShowUnloadRunHandlersInOrderAndFree) {
    // The test opens no HandlerScope of its own, so the depth of 1 in the log comes from the
    // library running Form_Load inside one. The reference is good until the Unload below; after
    // that the test asks Instance.
    LogForm& form = forms::Load<LogForm>();
    EXPECT_EQ(Log({"load depth 1"}), g_log);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(&form, forms::Instance<LogForm>());
    EXPECT_EQ(1, forms::LoadedFormCount());

    forms::Show<LogForm>();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(Log({"load depth 1"}), g_log) << "a loaded form is not loaded again";

    EXPECT_TRUE(forms::Unload<LogForm>());
    // No handler runs: the form is freed at once.
    EXPECT_EQ(Log({"load depth 1", "unload", "freed"}), g_log);
    EXPECT_EQ(nullptr, forms::Instance<LogForm>());
    EXPECT_EQ(0, forms::LoadedFormCount());
    // True means that nothing refused, so a form that is not loaded gives the same answer as one
    // that was unloaded.
    EXPECT_TRUE(forms::Unload<LogForm>()) << "unloading a form that is not loaded";
}

TEST_F(LifecycleTest, UnloadInsideHandlerFreesAtTheNextOutermostPump) {
    forms::Show<LogForm>();
    {
        // Stands in for a running handler. The DoEvents inside it is then not the outermost one
        // and must leave the unloaded form in memory, as the missing "freed" shows.
        forms::HandlerScope scope;
        forms::Unload<LogForm>();
        forms::DoEvents();
    }
    EXPECT_EQ(Log({"load depth 1", "unload"}), g_log);
    // The form counts as gone from the moment of the unload, although its object still exists
    // until the next outermost pump.
    EXPECT_EQ(nullptr, forms::Instance<LogForm>());
    EXPECT_EQ(0, forms::LoadedFormCount());
    // Gives the outermost DoEvents an event to handle. That call waits for one when none is
    // pending, so without this timer it could block.
    QTimer::singleShot(0, [] {});
    forms::DoEvents();
    EXPECT_EQ(Log({"load depth 1", "unload", "freed"}), g_log);
}

TEST_F(LifecycleTest, UnloadFromOwnClickHandler) {
    LogForm::unloadOnClick = true;
    forms::Show<LogForm>();
    // The click is delivered synchronously, so the handler has finished when this returns. The log
    // then ends with "unload": the form is out of the list of loaded forms but not yet freed.
    QTest::mouseClick(forms::detail::WidgetOf(forms::Instance<LogForm>()->Ok), Qt::LeftButton);
    EXPECT_EQ(Log({"load depth 1", "click depth 1", "unload"}), g_log);
    EXPECT_EQ(nullptr, forms::Instance<LogForm>());
    // Reading back() needs a log that is not empty; the load entry written by Show sees to that.
    ASSERT_TRUE(PumpUntil([] { return g_log.back() == "freed"; }));
}

TEST_F(LifecycleTest, UnloadFromOwnTimerTickStopsTheTimer) {
    LogForm::unloadOnTick = true;
    LogForm::tickInterval = 10;
    forms::Show<LogForm>();
    ASSERT_TRUE(PumpUntil([] { return g_log.back() == "freed"; }));
    EXPECT_EQ(Log({"load depth 1", "tick", "unload", "freed"}), g_log);
    // Room for about five more ticks at the 10 ms interval. The log has to stay at its four
    // entries.
    PumpFor(50);
    EXPECT_EQ(4u, g_log.size()) << "no tick after the unload";
}

TEST_F(LifecycleTest, CancelledUnloadKeepsTheForm) {
    LogForm::cancelUnload = true;
    forms::Show<LogForm>();
    EXPECT_FALSE(forms::Unload<LogForm>());
    // An ASSERT, because the next line dereferences the instance.
    ASSERT_NE(nullptr, forms::Instance<LogForm>());
    EXPECT_TRUE(forms::Instance<LogForm>()->Visible());
    EXPECT_EQ(1, forms::LoadedFormCount());
}

TEST_F(LifecycleTest, CloseRequestUnloadsUnlessCancelled) {
    LogForm::cancelUnload = true;
    forms::Show<LogForm>();
    QWidget* window = forms::detail::WidgetOf(*forms::Instance<LogForm>());
    // A refused unload makes close() return false and leaves the window on screen. The handler
    // still ran, hence the "unload" entry.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Log({"load depth 1", "unload"}), g_log);

    LogForm::cancelUnload = false;
    window->close();
    EXPECT_EQ(nullptr, forms::Instance<LogForm>());
    EXPECT_EQ(0, forms::LoadedFormCount());
    // The log is compared after this pump, so the test does not settle whether the form is freed
    // within close() or here. The window pointer must not be used from here on.
    forms::DoEvents();
    EXPECT_EQ(Log({"load depth 1", "unload", "unload", "freed"}), g_log);
}

TEST_F(LifecycleTest, ShowAfterUnloadMakesAFreshForm) {
    forms::Show<LogForm>();
    // This text would still be there if the second Show reused the old object. The log says the
    // same: "freed" comes before the second load entry.
    forms::Instance<LogForm>()->Text1.SetText("typed");
    forms::Unload<LogForm>();
    forms::Show<LogForm>();
    EXPECT_EQ("", forms::Instance<LogForm>()->Text1.Text());
    EXPECT_EQ(Log({"load depth 1", "unload", "freed", "load depth 1"}), g_log);
}

// A form that unloads itself in its load handler.
class GoneForm : public forms::Form {
  public:
    // Runs while Show is still busy with this form, so Show has to notice afterwards that the form
    // is gone and leave it unshown.
    void Form_Load() override { forms::Unload(*this); }
};

TEST_F(LifecycleTest, FormUnloadedInItsLoadHandlerIsNotShown) {
    forms::Show<GoneForm>();
    EXPECT_EQ(nullptr, forms::Instance<GoneForm>());
    EXPECT_EQ(0, forms::LoadedFormCount());
    // Form_Load counts as a handler, so the form's freeing was put off; this pump gives it the
    // chance to happen.
    forms::DoEvents();
}

class ModalInner : public forms::Form {
  public:
    ModalInner() { SetCaption("Inner"); }
};

class ModalOuter : public forms::Form {
  public:
    ModalOuter() { SetCaption("Outer"); }
    void Form_Load() override {
        // Once shown: a nested modal show, closed once it is the active one; then this form
        // unloads.
        QTimer::singleShot(0, forms::detail::WidgetOf(*this), [] {
            // A plain Qt timer opens no handler scope, so the callback opens one to act like a
            // handler of the form.
            forms::HandlerScope scope;
            // Must exist before the modal Show, which does not return until the inner form is
            // unloaded. The unload comes from this callback, run while that Show is pumping.
            const ModalWatcher watcher([](QWidget& modal) {
                g_log.push_back("inner modal " + modal.windowTitle().toStdString());
                forms::Unload<ModalInner>();
            });
            forms::Show<ModalInner>(forms::ShowMode::Modal);
            g_log.push_back("inner returned");
            // Ends the outer modal show as well. Since "inner returned" is logged before it, the
            // expected log proves that the inner show returned first.
            forms::Unload<ModalOuter>();
        });
    }
};

TEST_F(LifecycleTest, ModalShowsNestAndReturnAfterUnload) {
    forms::Show<ModalOuter>(forms::ShowMode::Modal);
    g_log.push_back("outer returned");
    EXPECT_EQ(Log({"inner modal Inner", "inner returned", "outer returned"}), g_log);
    EXPECT_EQ(0, forms::LoadedFormCount());
    forms::DoEvents();
}

TEST_F(LifecycleTest, ModalFormBlocksTheFormsBeneath) {
    forms::Show<LogForm>();
    // LogForm stays loaded beneath. Application modality is what makes Qt block input to it, so
    // the test checks that property rather than sending clicks.
    const ModalWatcher watcher([](QWidget& modal) {
        g_log.push_back("modal " + modal.windowTitle().toStdString());
        g_log.push_back(modal.windowModality() == Qt::ApplicationModal ? "application modal"
                                                                       : "not modal");
        forms::Unload<ModalInner>();
    });
    forms::Show<ModalInner>(forms::ShowMode::Modal);
    EXPECT_EQ(Log({"load depth 1", "modal Inner", "application modal"}), g_log);
}

TEST_F(LifecycleTest, RunUntilLastFormUnloadsReturns) {
    EXPECT_EQ(0, forms::RunUntilLastFormUnloads()) << "no form loaded";
    forms::Show<LogForm>();
    // Queued before the run starts, because the run blocks until the last form is unloaded.
    QTimer::singleShot(10, [] {
        // Puts off the freeing, so the "freed" entry in the final log shows that the run frees the
        // form before it returns.
        forms::HandlerScope scope;
        forms::Unload<LogForm>();
    });
    EXPECT_EQ(0, forms::RunUntilLastFormUnloads());
    EXPECT_EQ(Log({"load depth 1", "unload", "freed"}), g_log);
}

TEST_F(LifecycleTest, TimerTicksAtItsIntervalAndStopsWhenDisabled) {
    // Loaded but not shown: the timer has to tick for a hidden form too.
    forms::Load<LogForm>();
    forms::Timer& tick = forms::Instance<LogForm>()->Tick;
    EXPECT_TRUE(tick.Enabled());
    EXPECT_EQ(0, tick.Interval());
    PumpFor(30);
    EXPECT_EQ(1u, g_log.size()) << "interval 0 never ticks";

    QElapsedTimer clock;
    clock.start();
    tick.SetInterval(20); // enabled as stored: starts at once
    // One load entry and three ticks make four.
    ASSERT_TRUE(PumpUntil([] { return g_log.size() == 4; }));
    // Three intervals of 20 ms less 2 ms of tolerance give a lower bound of 58 ms. There is no
    // upper bound, so a slow machine does not fail the test.
    EXPECT_GE(clock.elapsed(), 3 * 20 - 2);

    tick.SetEnabled(false);
    PumpFor(80);
    EXPECT_EQ(4u, g_log.size()) << "a disabled timer does not tick";
    // The interval of 20 is kept while the timer is disabled, so enabling it is enough for the
    // fifth entry.
    tick.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([] { return g_log.size() == 5; }));
}

TEST_F(LifecycleTest, TimerTickRunsInsideAHandlerScope) {
    LogForm::tickInterval = 5;
    forms::Load<LogForm>();
    // A value no scope depth can have, so the wait below can tell that the handler has run.
    int depth = -1;
    forms::Instance<LogForm>()->Tick.OnTimer = [&] {
        depth = forms::HandlerScope::Depth();
        // One tick is enough. The handler holds a reference to a local of this test, so it must
        // not run again once the test has returned.
        forms::Instance<LogForm>()->Tick.SetEnabled(false);
    };
    ASSERT_TRUE(PumpUntil([&] { return depth >= 0; }));
    EXPECT_EQ(1, depth);
}

TEST_F(LifecycleTest, DoEventsWaitsOnlyAtTheOutermostLevel) {
    // Owns the pending timers: when it is destroyed at the end of the test, the 5000 ms one goes
    // too and cannot write to the dead local.
    QObject context;
    bool fired = false;
    QElapsedTimer clock;

    QTimer::singleShot(60, &context, [&] { fired = true; });
    clock.start();
    // Waiting, not spinning: a few passes at most (events left from before may end the
    // first ones) until the timer fires.
    int passes = 0;
    // The bound keeps a DoEvents that returns at once from looping here without end; such a run
    // then fails the checks below.
    while (!fired && passes < 1000) {
        forms::DoEvents();
        ++passes;
    }
    EXPECT_TRUE(fired);
    EXPECT_LE(passes, 5) << "the outermost DoEvents waits for the next event";
    // The clock starts just after the 60 ms timer, so the check allows 10 ms less than the delay.
    EXPECT_GE(clock.elapsed(), 50);

    // A DoEvents that waited would wait for this timer, the only event to come: it has not
    // fired when DoEvents returns. Its delay is long enough that no stall of the machine
    // makes it due before the call.
    fired = false;
    QTimer::singleShot(5000, &context, [&] { fired = true; });
    {
        forms::HandlerScope scope;
        forms::DoEvents();
    }
    EXPECT_FALSE(fired) << "inside a handler DoEvents does not wait";
}

TEST_F(LifecycleTest, DoEventsInsideAHandlerRunsPendingEvents) {
    QObject context;
    bool fired = false;
    // Due at once, so a DoEvents that does not wait still has to run it. This is the other half of
    // the rule tested above.
    QTimer::singleShot(0, &context, [&] { fired = true; });
    forms::HandlerScope scope;
    forms::DoEvents();
    EXPECT_TRUE(fired);
}

// The full-screen form of a run: borderless, no taskbar entry, covering the screen.
class CoverForm : public forms::Form {
  public:
    CoverForm() {
        SetCaption("cover");
        SetBorderStyle(forms::BorderStyle::None);
        SetControlBox(false);
        SetShowInTaskbar(false);
        SetBackColor(0x000000);
    }
    // Position and size are in twips, like the screen's. Nothing here asks for full screen: the
    // test expects that state to follow from a borderless form that covers the screen.
    void Form_Load() override { Move(0, 0, forms::Screen::Width(), forms::Screen::Height()); }
};

TEST_F(LifecycleTest, BorderlessFormCoveringTheScreenIsShownFullScreen) {
    forms::Show<CoverForm>();
    QWidget* window = forms::detail::WidgetOf(*forms::Instance<CoverForm>());
    EXPECT_EQ(window->screen()->geometry(), window->geometry());
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    // Qt's window types share bits, so the type is masked out and compared whole. A bare test
    // against Qt::Tool would also succeed for a dialog.
    EXPECT_EQ(Qt::Tool, flags & Qt::WindowType_Mask);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ("cover", window->windowTitle().toStdString());
}

TEST_F(LifecycleTest, ShownFormIsFoundByItsTitleUntilItUnloads) {
    // Makes sure that no window with this title is left over, which would make the later lookups
    // meaningless. With a null class name the title alone decides.
    EXPECT_EQ(0u, FindWindowA(nullptr, "cover"));
    forms::Load<CoverForm>();
    EXPECT_EQ(0u, FindWindowA(nullptr, "cover")) << "a hidden form has no window to find";
    forms::Show<CoverForm>();
    EXPECT_EQ(forms::Instance<CoverForm>()->hWnd(), FindWindowA(nullptr, "cover"));
    forms::Unload<CoverForm>();
    EXPECT_EQ(0u, FindWindowA(nullptr, "cover"));
}

TEST_F(LifecycleTest, FixedSingleWithControlBoxHasCloseButtonAndFixedSize) {
    forms::Show<LogForm>();
    LogForm& form = *forms::Instance<LogForm>();
    QWidget* window = forms::detail::WidgetOf(form);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(Qt::Dialog, flags & Qt::WindowType_Mask);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes are how Qt pins a window's size, so the user cannot resize
    // it.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    forms::Unload<LogForm>();
}

class NoBoxForm : public forms::Form {
  public:
    NoBoxForm() {
        SetCaption("Windows Screen Saver");
        SetBorderStyle(forms::BorderStyle::FixedSingle);
        SetControlBox(false);
        SetMinMaxButtons(false);
        // In twips: at 96 dpi a pixel is 15 twips, so the client area is 256 by 75 pixels.
        SetClientSize(3840, 1125);
    }
    void Form_Load() override {
        // Centres the form. On a screen 1920 pixels wide at 96 dpi this is 28800 / 2 - 3840 / 2 =
        // 12480 twips, or pixel 832, which equals (1920 - 256) / 2.
        Move(forms::Screen::Width() / 2 - ScaleWidth() / 2,
             forms::Screen::Height() / 2 - ScaleHeight() / 2);
    }
};

TEST_F(LifecycleTest, DialogGeometryInTwips) {
    forms::Show<NoBoxForm>();
    NoBoxForm& form = *forms::Instance<NoBoxForm>();
    QWidget* window = forms::detail::WidgetOf(form);
    const double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
    // Sizes are rounded to whole pixels. At 144 dpi, with 10 twips to the pixel, the height of
    // 1125 gives 112.5 and becomes 112.
    EXPECT_EQ(std::lrint(3840 / tx), window->width());
    EXPECT_EQ(std::lrint(1125 / ty), window->height());
    // ScaleWidth reports the rounded pixel size turned back into twips, which need not be the
    // exact number passed to SetClientSize.
    EXPECT_DOUBLE_EQ(window->width() * tx, form.ScaleWidth());
    const QRect screen = window->screen()->geometry();
    EXPECT_EQ(std::lrint((screen.width() * tx / 2 - form.ScaleWidth() / 2) / tx),
              window->frameGeometry().x());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(Qt::Dialog, flags & Qt::WindowType_Mask);
    // Turns off Qt's default title bar hints, so the close button and system menu stay away while
    // the title itself is asked for.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(static_cast<HWND>(window->winId()), form.hWnd());
}

TEST(ScreenTest, TwipsPerPixelFollowTheLogicalDpi) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(nullptr, screen);
    // A twip is 1/1440 inch, so 96 dpi gives 15 twips to the pixel and a 1920 pixel screen is
    // 28800 twips wide.
    EXPECT_DOUBLE_EQ(1440.0 / screen->logicalDotsPerInchX(), forms::Screen::TwipsPerPixelX());
    EXPECT_DOUBLE_EQ(1440.0 / screen->logicalDotsPerInchY(), forms::Screen::TwipsPerPixelY());
    EXPECT_DOUBLE_EQ(screen->geometry().width() * forms::Screen::TwipsPerPixelX(),
                     forms::Screen::Width());
    EXPECT_DOUBLE_EQ(screen->geometry().height() * forms::Screen::TwipsPerPixelY(),
                     forms::Screen::Height());
}

} // namespace
