#pragma once
// Paints a pattern over the root window of the X display from a connection of its own.
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

// A colour for every pixel of the screen, different from its neighbours.
uint32_t Pattern(int x, int y);

// Puts Pattern on every pixel of the root window of $DISPLAY; the screen's size, or an empty
// size when the display cannot be opened or is not 24 bits deep.
QSize PaintRootPattern();

// The pixels of an area of the root window as the screen shows it, row by row; empty when
// the display cannot be read.
std::vector<uint32_t> ReadRootArea(const QRect& area);
