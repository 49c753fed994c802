#pragma once
#include <cstdint>
#include <string>

// Runs the program for its command line; main calls it once.
void Main();
// The Windows directory ending in "\".
std::string WindowsDir();
// -1 when no top-level window has the caption as its title, 0 when one has. On -1 the caption
// is this process's: another process asking the same until this one ends gets 0.
int16_t NoWindowTitled(const std::string& caption);

// The number that follows the switch of "/P" and "/A": the leading number of the handle text,
// rounded halves to even; 0 when there is none or it does not fit 32 bits.
int32_t HandleNumber(const std::string& handleText);
// Shows the full-screen form without waiting.
void ShowSaver();

inline constexpr const char* AppTitle = "scrnsave:Orvane Glisk!";
// Title of the full-screen run's window; a second /S looking for it leaves at once.
inline constexpr const char* RunningCaption = "vistaro running";
