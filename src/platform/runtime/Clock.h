#pragma once
#include <functional>
#include <string>

namespace runtime {

// Seconds since local midnight with a fraction, 0 again at midnight (the run-time's Timer),
// in single precision as the run-time gives it.
float Timer();

// Replaces the clock (tests); an empty function puts the system clock back.
void SetClockForTesting(std::function<float()> clock);

// The current date and time in the system's short forms.
std::string DateText();
std::string TimeText();

} // namespace runtime
