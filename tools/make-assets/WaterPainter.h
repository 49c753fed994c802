#pragma once

#include "Colour.h"

#include <vector>

// Draws the deep-water tile: a dark blue ground crossed by a net of lighter blue and cyan lines
// of light. Every term of the picture is periodic over the tile, so tiles laid side by side join
// without a seam.
class WaterPainter {
  public:
    static constexpr int TileWidth = 256;
    static constexpr int TileHeight = 128;

    // TileWidth x TileHeight colours, row by row.
    static std::vector<Colour> paintTile();
};
