#pragma once

#include "IndexedImage.h"

// The program's 32x32 icon in the 16 colours of the classic icon palette: a goldfish with red
// fins over deep water, with two rising bubbles. Pixel by pixel, no dithering, so that it
// stays crisp at its size.
class IconPainter {
  public:
    static constexpr int Size = 32;
    static IndexedImage paint();
};
