#pragma once

#include "Colour.h"

#include <vector>

// The background tile: deep blue with a net of paler blue and cyan light lines. Each wave in
// it repeats a whole number of times across the tile, so copies of the tile meet seamlessly.
class WaterPainter {
  public:
    static constexpr int TileWidth = 256;
    static constexpr int TileHeight = 128;

    // TileWidth x TileHeight colours, row by row.
    static std::vector<Colour> paintTile();
};
