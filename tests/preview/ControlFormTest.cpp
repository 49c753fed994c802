// The preview form under the offscreen platform, with a table window standing for the host
// program's preview window: the load, the tick's slide and wrap, the close request, the end.
#include "preview/ControlForm.h"
#include "platform/controls/Msghook.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Rounding.h"
#include "platform/win32/user32.h"
#include "startup/RunState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QWidget>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

// floor(factor * r + 1) of the generator's next draw.
int Draw(int factor) {
    return static_cast<int>(std::floor(factor * static_cast<double>(runtime::Rnd()) + 1.0));
}

class ControlFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetRunState();
        runtime::ResetRandom();
        user32::ResetForTesting();
        RunState.TwipsPerPixelX = runtime::RoundToInt16Saturated(forms::Screen::TwipsPerPixelX());
        RunState.TwipsPerPixelY = runtime::RoundToInt16Saturated(forms::Screen::TwipsPerPixelY());
        m_host = user32::CreateOffscreenWindow("preview host", 152, 112);
    }
    void TearDown() override {
        forms::UnloadAllForTesting();
        user32::DestroyOffscreenWindow(m_host);
        user32::ResetForTesting();
        QCoreApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            ADD_FAILURE() << "top-level window left: " << widget->metaObject()->className();
        ResetRunState();
    }

    ControlForm& LoadPreview(HWND parent) {
        RunState.ParentWindow = static_cast<int32_t>(parent);
        return forms::Load<ControlForm>();
    }
    // One tick, as the timer runs it. The form's own timer is stopped first: the tick pumps
    // events, and on a busy machine the real timer would otherwise tick again inside it.
    static void Tick(ControlForm& form) {
        form.Timer1.SetEnabled(false);
        forms::HandlerScope scope;
        form.Timer1_Timer();
    }
    static bool Loaded() { return forms::Instance<ControlForm>() != nullptr; }

    HWND m_host = 0;
};

TEST_F(ControlFormTest, LoadHooksSizesAndMovesTheLabelIntoThePreviewWindow) {
    ControlForm& form = LoadPreview(m_host);
    const HWND label = form.FXLabel1.hWnd();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(forms::detail::WidgetOf(form.FXLabel1)->geometry(), QRect(0, 0, 152, 112));
    EXPECT_EQ(user32::OffscreenParentOf(label), m_host);
    EXPECT_EQ(RunState.PreviewActive, -1);
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_EQ(form.Timer1.Interval(), 66);
    EXPECT_TRUE(form.FXLabel1.HasPicture());
    // Height first, then speed, from the generator's fixed start.
    runtime::ResetRandom();
    const int posY = Draw(50), speed = Draw(8);
    EXPECT_EQ(form.PosX, 0);
    EXPECT_EQ(form.PosY, posY);
    EXPECT_EQ(form.Speed, speed);
    // The picture stays where the label's settings put it until the first tick.
    EXPECT_EQ(form.FXLabel1.Property(67), 0);
    EXPECT_EQ(form.FXLabel1.Property(68), 0);
    // The hook watches the label's window for WM_CLOSE and nothing else.
    EXPECT_FALSE(controls::Msghook::Deliver(label, 15));
    EXPECT_FALSE(controls::Msghook::Deliver(m_host, 16));
    EXPECT_EQ(RunState.PreviewActive, -1);
    EXPECT_TRUE(controls::Msghook::Deliver(label, 16));
}

TEST_F(ControlFormTest, TickSlidesAndWrapsPast150) {
    // Draws 1 and 2 go to the load, 3 and 4 to the first wrap: speed, then height.
    std::vector<float> draws;
    for (int i = 0; i < 4; ++i)
        draws.push_back(runtime::Rnd());
    runtime::ResetRandom();
    ControlForm& form = LoadPreview(m_host);
    const int16_t posY = form.PosY;

    Tick(form);
    EXPECT_EQ(form.PosX, form.Speed) << "the first tick shows the picture at x = Speed";
    EXPECT_EQ(form.FXLabel1.Property(67), form.Speed);
    EXPECT_EQ(form.FXLabel1.Property(68), posY);

    form.Speed = 2;
    form.PosX = 148;
    Tick(form);
    EXPECT_EQ(form.PosX, 150) << "150 is still shown";
    EXPECT_EQ(form.Speed, 2);
    EXPECT_EQ(form.PosY, posY) << "the height changes only at a wrap";
    EXPECT_EQ(form.FXLabel1.Property(67), 150);

    form.PosX = 149;
    Tick(form);
    EXPECT_EQ(form.PosX, -80) << "151 wraps in the same tick";
    EXPECT_EQ(form.Speed, static_cast<int>(std::floor(8 * double(draws[2]) + 1)));
    EXPECT_EQ(form.PosY, static_cast<int>(std::floor(50 * double(draws[3]) + 1)));
    EXPECT_EQ(form.FXLabel1.Property(67), -80);
    EXPECT_EQ(form.FXLabel1.Property(68), form.PosY);
    EXPECT_TRUE(Loaded());
}

TEST_F(ControlFormTest, HeightKeptBetweenWrapsAndShownAtEveryTick) {
    ControlForm& form = LoadPreview(m_host);
    int wraps = 0;
    for (int i = 0; i < 400; ++i) {
        const int16_t x = form.PosX, y = form.PosY, speed = form.Speed;
        Tick(form);
        if (x + speed > 150) {
            ++wraps;
            EXPECT_EQ(form.PosX, -80) << "tick " << i;
        } else {
            EXPECT_EQ(form.PosX, x + speed) << "tick " << i;
            EXPECT_EQ(form.PosY, y) << "tick " << i;
            EXPECT_EQ(form.Speed, speed) << "tick " << i;
        }
        EXPECT_TRUE(form.PosY >= 1 && form.PosY <= 50) << "tick " << i;
        EXPECT_TRUE(form.Speed >= 1 && form.Speed <= 8) << "tick " << i;
        EXPECT_EQ(form.FXLabel1.Property(67), form.PosX) << "tick " << i;
        EXPECT_EQ(form.FXLabel1.Property(68), form.PosY) << "tick " << i;
    }
    EXPECT_GE(wraps, 3);
}

// The close request takes the label back and marks the preview over; the form is unloaded
// by the next tick, not inside the event. Repeated requests change nothing more.
TEST_F(ControlFormTest, CloseRequestTakesTheLabelBackAndTheNextTickUnloads) {
    ControlForm& form = LoadPreview(m_host);
    const HWND label = form.FXLabel1.hWnd();
    Tick(form);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(controls::Msghook::Deliver(label, 16));
        EXPECT_EQ(user32::OffscreenParentOf(label), form.hWnd());
        EXPECT_EQ(RunState.PreviewActive, 0);
        EXPECT_TRUE(Loaded()) << "not unloaded inside the event";
    }
    const int16_t x = form.PosX;
    Tick(form);
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(form.PosX, x) << "nothing moves on the ending tick";
}

TEST_F(ControlFormTest, PreviewWindowGoneEndsAtTheNextTick) {
    ControlForm& form = LoadPreview(m_host);
    Tick(form);
    user32::DestroyOffscreenWindow(m_host);
    Tick(form);
    EXPECT_FALSE(Loaded());
}

// Handles that name no window, and the desktop: the label stays in the hidden form and the
// first tick ends the preview.
TEST_F(ControlFormTest, NoUsablePreviewWindowEndsAtTheFirstTick) {
    const struct {
        const char* name;
        HWND handle;
    } rows[] = {{"0", 0},
                {"no such window", 1234},
                {"negative", static_cast<HWND>(-7)},
                {"the desktop", GetDesktopWindow()}};
    for (const auto& row : rows) {
        ResetRunState();
        RunState.TwipsPerPixelX = RunState.TwipsPerPixelY = 15;
        ControlForm& form = LoadPreview(row.handle);
        EXPECT_EQ(user32::OffscreenParentOf(form.FXLabel1.hWnd()), 0u) << row.name;
        EXPECT_EQ(RunState.PreviewActive, row.handle == GetDesktopWindow() ? 0 : -1) << row.name;
        EXPECT_TRUE(Loaded()) << row.name;
        Tick(form);
        EXPECT_FALSE(Loaded()) << row.name;
        forms::UnloadAllForTesting();
    }
}

// Every run starts from the generator's fixed start: two runs show the same heights and
// speeds, tick by tick.
TEST_F(ControlFormTest, TwoRunsDrawTheSameSequence) {
    auto run = [this] {
        runtime::ResetRandom(); // a new process
        ControlForm& form = LoadPreview(m_host);
        std::vector<std::tuple<int, int, int>> seen{{form.PosX, form.PosY, form.Speed}};
        for (int i = 0; i < 300; ++i) {
            Tick(form);
            seen.emplace_back(form.PosX, form.PosY, form.Speed);
        }
        forms::UnloadAllForTesting();
        return seen;
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first, second);
}

TEST_F(ControlFormTest, EffectEventLeavesTheTimerRunning) {
    ControlForm& form = LoadPreview(m_host);
    {
        forms::HandlerScope scope;
        form.FXLabel1.EffectEvent();
    }
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_EQ(form.Timer1.Interval(), 66);
}

// Through the real timer and the toolkit loop: the picture moves, and the process's loop ends
// once the host's window is gone.
TEST_F(ControlFormTest, RunsOnItsTimerUntilThePreviewWindowGoes) {
    ControlForm& form = LoadPreview(m_host);
    QElapsedTimer clock;
    clock.start();
    while (form.FXLabel1.Property(67) == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(form.FXLabel1.Property(67), 0);
    user32::DestroyOffscreenWindow(m_host);
    clock.restart();
    EXPECT_EQ(forms::RunUntilLastFormUnloads(), 0);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(Loaded());
}

} // namespace

namespace {

// The embedded picture: 80x35 in 8 bits with a full colour table, a glisk on black that
// fills nearly the whole picture.
TEST(PreviewPicture, IsAGliskOnBlackFillingThePicture) {
    QFile file(":/assets/preview.bmp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 54);
    auto word = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    auto dword = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    EXPECT_EQ(dword(18), 80u);
    EXPECT_EQ(dword(22), 35u);
    EXPECT_EQ(word(28), 8) << "bits per pixel";
    EXPECT_EQ(dword(30), 0u) << "uncompressed";
    EXPECT_TRUE(dword(46) == 0 || dword(46) == 256) << "a 256-entry colour table";

    const QImage picture = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(80, 35));
    QRect drawn;
    int covered = 0;
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 80; ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0) {
                drawn |= QRect(x, y, 1, 1);
                ++covered;
            }
    for (const QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 34), QPoint(79, 34)})
        EXPECT_EQ(picture.pixel(corner) & 0xFFFFFF, 0u) << "black ground";
    EXPECT_GE(drawn.width(), 72);
    EXPECT_GE(drawn.height(), 32);
    EXPECT_GT(covered, 80 * 35 / 2);
}

} // namespace
