#pragma once
#include <cstdint>

namespace forms::Screen {

// 1440 / logical dots per inch (15 at 96 dpi).
double TwipsPerPixelX();
double TwipsPerPixelY();
// The primary screen's size in twips.
double Width();
double Height();

inline constexpr int16_t vbDefault = 0;
inline constexpr int16_t vbHourglass = 11;

// The screen's mouse pointer: vbHourglass shows the busy pointer over every window of the
// program; any other value leaves each window its own pointer.
void SetMousePointer(int16_t pointer);
int16_t MousePointer();

} // namespace forms::Screen
