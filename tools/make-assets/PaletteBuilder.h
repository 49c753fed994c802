#pragma once

#include "Colour.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

// Builds a 256-entry colour table for a set of drawn colours: entry 0 is black and entry 255
// white (the mask colours, and black is the sprite sheet's transparent colour); entries after the
// fixed ones come from a median cut of the colours given, refined by a few rounds of k-means.
class PaletteBuilder {
  public:
    void add(const Rgb8& colour) { ++m_counts[key(colour)]; }
    // Keeps colour exactly, in an entry of its own (entries 1, 2, ... in the order fixed).
    void fix(const Rgb8& colour) { m_fixed.push_back(colour); }
    std::array<Rgb8, 256> build() const;

    // The entry nearest to colour, by a weighted distance that favours green as the eye does.
    static uint8_t nearest(const std::array<Rgb8, 256>& palette, const Rgb8& colour);

  private:
    static uint32_t key(const Rgb8& c) { return (uint32_t{c.red} << 16) | (c.green << 8) | c.blue; }
    std::map<uint32_t, uint32_t> m_counts;
    std::vector<Rgb8> m_fixed;
};
