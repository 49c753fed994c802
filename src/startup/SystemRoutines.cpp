#include "startup/SystemRoutines.h"

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Rounding.h"
#include "platform/win32/user32.h"
#include "startup/RunState.h"

#include <climits>
#include <cmath>

namespace {

constexpr double Day = 86400.0;

// The flag SystemParametersInfoA takes to switch the saver on: every bit set.
constexpr UINT AllBits = static_cast<UINT>(-1);

} // namespace

void DisableSaver() {
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
}

void EnableSaver() {
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, AllBits, nullptr, 0);
}

// The clock starts again at 0 at midnight, so an end time of a day or more would never be
// reached: each time the clock falls back by more than half a day the wait counts a day on,
// and the wait lasts as long across midnight as at any other time. Between readings the loop
// sleeps in the event loop until the next event or the end time.
void Pause(int32_t seconds) {
    const double start = runtime::Timer();
    const double end = runtime::RoundHalfEven(start + static_cast<double>(seconds));
    double days = 0.0;
    double previous = start;
    for (;;) {
        const double now = runtime::Timer();
        if (now < previous - Day / 2)
            days += Day;
        previous = now;
        const double left = end - (now + days);
        if (left <= 0)
            return;
        forms::WaitForEvents(static_cast<int>(std::min(std::ceil(left * 1000.0), double(INT_MAX))));
    }
}

std::string TrimNumber(int16_t n) {
    return runtime::NumberText(n);
}

void ResetFlags() {
    RunState.SaverRunning = 0;
}

void CenterForm(forms::Form& form) {
    form.Move(form.Left(), forms::Screen::Height() / 2 - form.Height() / 2);
    form.Move(forms::Screen::Width() / 2 - form.Width() / 2, form.Top());
}
