#pragma once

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

} // namespace forms::Screen
