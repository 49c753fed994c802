#include "picturelist/PictureHelpers.h"

#include "platform/forms/Events.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Random.h"

#include <cmath>

int16_t BusyFlag = 0;
int16_t RandomPick = 0;

namespace {
constexpr int16_t Skipped = 51;
} // namespace

void PickRandom() {
    RandomPick = Skipped;
    while (RandomPick == Skipped) {
        runtime::Randomize();
        // In double precision: the largest draw stays below 114.
        RandomPick = static_cast<int16_t>(std::floor(113.0 * runtime::Rnd() + 1.0));
    }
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
