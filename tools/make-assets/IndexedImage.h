#pragma once

#include "Colour.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit picture with a 256-entry colour table, written as an uncompressed BMP
// (BITMAPINFOHEADER, bottom-up rows padded to four bytes).
class IndexedImage {
  public:
    IndexedImage(int width, int height, const std::array<Rgb8, 256>& palette);

    int width() const { return m_width; }
    int height() const { return m_height; }
    uint8_t at(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    void set(int x, int y, uint8_t index) {
        m_pixels[static_cast<size_t>(y) * m_width + x] = index;
    }

    // Throws std::runtime_error when the file cannot be written.
    void writeBmp(const std::string& path) const;

  private:
    int m_width;
    int m_height;
    std::array<Rgb8, 256> m_palette;
    std::vector<uint8_t> m_pixels;
};
