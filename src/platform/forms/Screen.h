#pragma once

namespace forms::Screen {

// 1440 / logical dots per inch (15 at 96 dpi).
double TwipsPerPixelX();
double TwipsPerPixelY();
// The primary screen's size in twips.
double Width();
double Height();

} // namespace forms::Screen
