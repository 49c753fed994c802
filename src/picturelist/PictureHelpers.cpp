#include "picturelist/PictureHelpers.h"

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Rounding.h"
#include "platform/win32/gdi32.h"

#include <cmath>

int16_t BusyFlag = 0;
int16_t RandomPick = 0;

namespace {

constexpr int16_t Skipped = 51;

int32_t Whole(double value) {
    return runtime::RoundToInt32Saturated(value);
}

// Both kinds of target in one: AutoRedraw on, the stretch from a fresh display DC, then off
// again. StretchBlt takes both rectangles in pixels, so the twips are used as pixels.
template <class Target> void CaptureInto(Target& target) {
    target.SetAutoRedraw(true);
    const HDC display = CreateDCA("DISPLAY", "", "", nullptr);
    StretchBlt(target.hDC(), 0, 0, Whole(target.Width()), Whole(target.Height()), display, 0, 0,
               Whole(forms::Screen::Width()), Whole(forms::Screen::Height()), SRCCOPY);
    DeleteDC(display);
    target.SetAutoRedraw(false);
}

} // namespace

void PickRandom() {
    RandomPick = Skipped;
    while (RandomPick == Skipped) {
        runtime::Randomize();
        // In double precision: the largest draw stays below 114.
        RandomPick = static_cast<int16_t>(std::floor(113.0 * runtime::Rnd() + 1.0));
    }
}

void CaptureDesktop(forms::Form& target) {
    CaptureInto(target);
}

void CaptureDesktop(forms::PictureBox& target) {
    CaptureInto(target);
}

void SetBusy() {
    BusyFlag = 1;
}

void ClearBusy() {
    BusyFlag = 0;
}

// Only a handler that the pumping runs can clear the flag, so each pass may block until the
// next event arrives: the same handlers run in the same order as with a pass that never
// waits.
void WaitWhileBusy() {
    while (BusyFlag == 1)
        forms::WaitForEvents();
}

void HourglassOn() {
    forms::Screen::SetMousePointer(forms::Screen::vbHourglass);
}

void HourglassOff() {
    forms::Screen::SetMousePointer(forms::Screen::vbDefault);
}

void ResetPictureHelpers() {
    BusyFlag = 0;
    RandomPick = 0;
}
