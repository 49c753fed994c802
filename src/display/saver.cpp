#include "display/saver.h"

#include "display/FrameTable.h"
#include "password/passcheck.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/NumberParse.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Rounding.h"
#include "platform/win32/advapi32.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/user32.h"
#include "startup/Main.h"
#include "startup/RunState.h"
#include "startup/Settings.h"
#include "startup/SystemHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double SecondsPerDay = 86400.0;

constexpr int TicksPerSecond = 15;

// A glisk has left the scene once its left edge is past the last column (moving right) or
// its top edge past the last row.
constexpr int16_t LastSceneColumn = SceneWidth - 1;
constexpr int16_t LastSceneRow = SceneHeight - 1;

// Start columns of a new glisk: off the scene on the side it swims in from. No glisk frame is
// 250 pixels wide, so a right-mover starts wholly out of sight.
constexpr int16_t LeftMoverStartX = SceneWidth;
constexpr int16_t RightMoverStartX = -250;

// An empty slot's chances on each tick, tested as floor(range * r + 1) < below: a glisk
// 9 in 200, failing that a bubble 79 in 100.
struct SpawnOdds {
    double range;
    double below;
};
constexpr SpawnOdds GliskOdds{200.0, 10.0};
constexpr SpawnOdds BubbleOdds{100.0, 80.0};

bool Chance(SpawnOdds odds, double r) {
    return std::floor(odds.range * r + 1.0) < odds.below;
}

// A fresh draw r turned into 1..factor as floor(factor * r + 1). In double, the product of a
// single-precision draw and a small factor is exact, so nothing rounds up to factor + 1.
int16_t RandomWhole(int factor) {
    return static_cast<int16_t>(std::floor(factor * static_cast<double>(runtime::Rnd()) + 1.0));
}

int16_t Add16(int16_t a, int16_t b) {
    return static_cast<int16_t>(a + b);
}

} // namespace

saver::saver() {
    SetCaption(RunningCaption);
    SetBorderStyle(forms::BorderStyle::None);
    SetControlBox(false);
    SetMinMaxButtons(false);
    SetShowInTaskbar(false);
    SetBackColor(0x000000);
    SetAutoRedraw(true);

    buffer.SetVisible(false);
    buffer.SetBorder(false);
    buffer.SetBackColor(0x000000);
    buffer.SetScaleModePixel(true);
    buffer.SetAutoRedraw(true);
    buffer.SetAutoSize(true);

    Timer1.SetEnabled(false);
    Timer1.SetInterval(1000);
    Timer1.OnTimer = [this] { Timer1_Timer(); };

    const struct {
        forms::PictureBox& box;
        const char* picture;
    } sheets[] = {{mask, ":/assets/mask.bmp"},
                  {sprite, ":/assets/sprite.bmp"},
                  {background, ":/assets/background.bmp"}};
    for (const auto& sheet : sheets) {
        sheet.box.SetVisible(false);
        sheet.box.SetBorder(false);
        sheet.box.SetScaleModePixel(true);
        sheet.box.SetAutoRedraw(true);
        sheet.box.SetAutoSize(true);
        sheet.box.LoadPicture(sheet.picture);
    }

    gamescreen.SetVisible(false);
    gamescreen.SetBorder(false);
    gamescreen.SetBackColor(0x000000);
    gamescreen.SetScaleModePixel(true);
    gamescreen.SetAutoSize(true);
    gamescreen.SetAutoRedraw(false);
    gamescreen.Click = [this] { gamescreen_Click(); };
    gamescreen.KeyPress = [this](int16_t& KeyAscii) { gamescreen_KeyPress(KeyAscii); };
    gamescreen.MouseMove = [this](int16_t Button, int16_t Shift, float X, float Y) {
        gamescreen_MouseMove(Button, Shift, X, Y);
    };
}

void saver::Form_Load() {
    // A value outside 16 bits is held at the nearest end of the range: any non-zero value
    // keeps the password switch on, and nothing overflows.
    RunState.UsePassword = runtime::RoundToInt16Saturated(runtime::Val(
        ReadRegString(HKEY_CURRENT_USER, "Control Panel\\Desktop", "ScreenSaveUsePassword")));
    RunState.ExitRequested = 0;
    RunState.PromptOpen = 0;
    DWORD previous = 0;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, static_cast<UINT>(-1), &previous, 0);
    Move(0, 0, forms::Screen::Width(), forms::Screen::Height());
    LoadSettings();
    HideCursor();
    RunState.InputSeen = 0;
    RunState.MoveCount = 0;
    RunState.MoveWindowEnd = 0;
    Timer1.SetInterval(static_cast<int>(runtime::RoundHalfEven(1000.0 / TicksPerSecond)));
    LoadFrameTable();
    forms::DoEvents();
    ActorSlots = SlotsInPlay;
    for (int i = 1; i < SlotCount; ++i)
        ActorState[i] = 0;
    Move(0, 0, forms::Screen::Width(), forms::Screen::Height());
    forms::DoEvents();
    buffer.SetPicture(background);
    Busy = 0;
    Refresh();
    PlaceOutput();
    forms::DoEvents();
    Timer1.SetEnabled(true);
    gamescreen.SetVisible(true);
    gamescreen.ZOrder();
    forms::DoEvents();
    forms::DoEvents();
}

// Centred (any CenterMode but 0): the scene at its own 640x480 pixels in the middle of the
// screen. Stretched (0): the scene over the whole screen. Uses the screen's own fractional
// twips per pixel.
void saver::PlaceOutput() {
    const double screenWidth = forms::Screen::Width();
    const double screenHeight = forms::Screen::Height();
    using forms::Screen::Axis;
    if (Settings.CenterMode == 0) {
        OutWidth =
            runtime::RoundToInt16Saturated(forms::Screen::TwipsToPixels(screenWidth, Axis::Across));
        OutHeight =
            runtime::RoundToInt16Saturated(forms::Screen::TwipsToPixels(screenHeight, Axis::Down));
        gamescreen.Move(0, 0, screenWidth, screenHeight);
    } else {
        OutWidth = SceneWidth;
        OutHeight = SceneHeight;
        const double width = forms::Screen::PixelsToTwips(SceneWidth, Axis::Across);
        const double height = forms::Screen::PixelsToTwips(SceneHeight, Axis::Down);
        gamescreen.Move(screenWidth / 2 - width / 2, screenHeight / 2 - height / 2, width, height);
    }
}

void saver::Form_Unload(int16_t& Cancel) {
    // Only the tick ends a run (it clears SaverRunning first). A close request from outside,
    // from the window manager or any other client, counts as input instead: the tick then
    // opens the prompt when a password applies, and ends the run itself when none does.
    if (RunState.SaverRunning == -1) {
        RunState.InputSeen = 1;
        Cancel = 1;
        return;
    }
    DWORD previous = 0;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &previous, 0);
}

void saver::Timer1_Timer() {
    if (Busy == 1)
        return;
    Busy = 1;

    if (RunState.ExitRequested == 1) {
        Timer1.SetEnabled(false);
        RunState.SaverRunning = 0;
        RestoreCursor();
        forms::Unload(*this);
        return; // Busy stays 1: a tick that still comes returns at the guard
    }

    const HDC bufferDC = buffer.hDC();
    const HDC backgroundDC = background.hDC();
    const int16_t visited = std::min<int16_t>(ActorSlots, SlotCount - 1);

    // Erase every live actor where it was drawn (or spawned) before anything moves.
    for (int16_t i = 1; i <= visited; ++i) {
        if (ActorState[i] == 0)
            continue;
        const int16_t f = ActorFrame[i];
        BitBlt(bufferDC, ActorX[i], ActorY[i], FrameRect[3][f], FrameRect[4][f], backgroundDC,
               ActorX[i], ActorY[i], SRCCOPY);
    }

    // Move, end, draw or spawn, slot by slot, in 16-bit arithmetic.
    for (int16_t i = 1; i <= visited; ++i) {
        const int16_t state = ActorState[i];
        if (state == 1) {
            const int16_t width = FrameRect[3][ActorFrame[i]];
            const int16_t height = FrameRect[4][ActorFrame[i]];
            ActorX[i] = Add16(ActorX[i], ActorDX[i]);
            bool dies = ActorDX[i] > 0 ? ActorX[i] > LastSceneColumn : Add16(ActorX[i], width) < 1;
            if (!dies) { // a glisk that left by its side takes no vertical step
                ActorY[i] = Add16(ActorY[i], ActorDY[i]);
                dies = ActorY[i] > LastSceneRow || Add16(ActorY[i], height) < 1;
            }
            if (dies)
                ActorState[i] = 0;
            else
                DrawActor(i);
        } else if (state == 2) {
            const int16_t height = FrameRect[4][ActorFrame[i]];
            ActorY[i] = Add16(ActorY[i], ActorDY[i]);
            if (Add16(ActorY[i], height) < 1)
                ActorState[i] = 0;
            else
                DrawActor(i);
        } else if (state == 0) {
            const double r1 = runtime::Rnd();
            if (i <= Settings.GliskCount && Chance(GliskOdds, r1)) {
                newglisk(i);
            } else {
                const double r2 = runtime::Rnd();
                if (i > GliskSlots && Chance(BubbleOdds, r2))
                    new_bubble(i);
            }
        }
    }

    StretchBlt(gamescreen.hDC(), 0, 0, OutWidth, OutHeight, bufferDC, 0, 0, SceneWidth, SceneHeight,
               SRCCOPY);
    forms::DoEvents();
    // The pumping may have unloaded the form: nothing is left to act for.
    if (!IsLoaded())
        return;

    if (RunState.InputSeen == 1 && RunState.PromptOpen == 0) {
        if (RunState.UsePassword == 0) {
            RunState.ExitRequested = 1;
        } else if (!Settings.SaverPassword.empty()) {
            RunState.InputSeen = 0;
            RunState.PromptOpen = 1;
            forms::Show<passcheck>();
        } else {
            RunState.ExitRequested = 1;
        }
    }
    Busy = 0;
}

// The mask clears the sprite's outline to black, then the sprite's colours are ORed in.
void saver::DrawActor(int16_t i) {
    const int16_t f = ActorFrame[i];
    const HDC bufferDC = buffer.hDC();
    BitBlt(bufferDC, ActorX[i], ActorY[i], FrameRect[3][f], FrameRect[4][f], mask.hDC(),
           FrameRect[1][f], FrameRect[2][f], SRCAND);
    BitBlt(bufferDC, ActorX[i], ActorY[i], FrameRect[3][f], FrameRect[4][f], sprite.hDC(),
           FrameRect[1][f], FrameRect[2][f], SRCPAINT);
}

void saver::newglisk(int16_t i) {
    if (i < 0 || i >= SlotCount)
        return; // outside the table: nothing to fill
    runtime::Randomize();
    ActorY[i] = RandomWhole(400);
    int16_t step = 0;
    do
        step = static_cast<int16_t>(RandomWhole(9) - 5);
    while (step == 0);
    ActorDX[i] = step;
    if (ActorDX[i] < 0) {
        ActorX[i] = LeftMoverStartX;
        ActorFrame[i] = static_cast<int16_t>(8 + RandomWhole(8));
    } else {
        ActorX[i] = RightMoverStartX;
        ActorFrame[i] = RandomWhole(8);
    }
    ActorDY[i] = static_cast<int16_t>(RandomWhole(3) - 2);
    ActorState[i] = 1;
}

void saver::new_bubble(int16_t i) {
    if (i < 0 || i >= SlotCount)
        return; // outside the table: nothing to fill
    runtime::Randomize();
    const int16_t j = RandomWhole(GliskSlots);
    if (ActorState[j] == 0)
        return;
    ActorFrame[i] = static_cast<int16_t>(16 + RandomWhole(3));
    // The source's columns are read at each step, after the writes before it.
    if (ActorDX[j] < 0)
        ActorX[i] = Add16(ActorX[j], 2);
    else
        ActorX[i] = Add16(ActorX[j], FrameRect[3][ActorFrame[j]]);
    ActorY[i] =
        static_cast<int16_t>(runtime::RoundHalfEven(ActorY[j] + FrameRect[4][ActorFrame[j]] / 2.0));
    ActorDX[i] = 0;
    ActorDY[i] = static_cast<int16_t>(-std::floor(8.0 * runtime::Rnd() + 5.0));
    ActorState[i] = 2;
}

void saver::Form_Click() {
    RunState.InputSeen = 1;
}
void saver::Form_KeyPress(int16_t& /*KeyAscii*/) {
    RunState.InputSeen = 1;
}
void saver::Form_MouseMove(int16_t, int16_t, float, float) {
    CountMouseMove();
}
void saver::gamescreen_Click() {
    RunState.InputSeen = 1;
}
void saver::gamescreen_KeyPress(int16_t& /*KeyAscii*/) {
    RunState.InputSeen = 1;
}
void saver::gamescreen_MouseMove(int16_t, int16_t, float, float) {
    CountMouseMove();
}

// The window of a mouse-move burst. The move that finds no open window opens one (ending one
// second later) and counts 0; the moves before it ends count 1 to 20; the next move, however
// late, sets InputSeen.
//
// The clock goes back to 0 at midnight. A window opened at clock value o ends at o + 1, which
// for a window opened in the last second of the day lies past 86400. A clock value read after
// midnight is smaller than o, which no value read on the window's own day can be; while such a
// window is the current one, the clock is compared as if a day were added. "Smaller than o"
// is taken as "more than a second below o", since o is only known as MoveWindowEnd - 1 in
// single precision. A window from before midnight that has long ended then also ends, as it
// should, when movement resumes after midnight.
void CountMouseMove() {
    if (RunState.MoveCount < std::numeric_limits<int32_t>::max())
        ++RunState.MoveCount;
    if (RunState.MoveCount > 20) {
        RunState.InputSeen = 1;
        return;
    }
    double clock = runtime::Timer();
    const double windowEnd = RunState.MoveWindowEnd;
    if (clock < windowEnd - 2.0)
        clock += SecondsPerDay;
    if (clock > windowEnd) {
        RunState.MoveCount = 0;
        RunState.MoveWindowEnd = runtime::Timer() + 1.0f;
    }
}
