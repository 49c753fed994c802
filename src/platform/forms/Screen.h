#pragma once
#include <cstdint>

namespace forms::Screen {

// 1440 / logical dots per inch (15 at 96 dpi).
double TwipsPerPixelX();
double TwipsPerPixelY();

// Which way a length runs: across (x, width) or down (y, height).
enum class Axis { Across, Down };

// Twips to whole pixels (nearest, halves to even) and pixels to twips, at the screen's own
// twips per pixel along that axis. Every twips-pixel conversion goes through these two.
int TwipsToPixels(double twips, Axis axis);
double PixelsToTwips(double pixels, Axis axis);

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
