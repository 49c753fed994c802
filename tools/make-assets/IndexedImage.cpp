/*
 * Holds a picture as palette indices, row by row from the top, and serialises it to a BMP. The
 * whole file is assembled in memory through the little-endian helpers, headers first, then the
 * colour table and the rows, and goes to disk in a single write.
 */
#include "IndexedImage.h"

#include <fstream>
#include <stdexcept>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

IndexedImage::IndexedImage(int width, int height, const std::array<Rgb8, 256>& palette)
    : m_width(width), m_height(height), m_palette(palette),
      m_pixels(static_cast<size_t>(width) * height, 0) {}

void IndexedImage::writeBmp(const std::string& path) const {
    // Rounds the row length up to a multiple of four: a width of 30 gives 33 & ~3 = 32, so two
    // padding bytes per row.
    const uint32_t stride = (static_cast<uint32_t>(m_width) + 3) & ~3u;
    const uint32_t imageSize = stride * static_cast<uint32_t>(m_height);
    const uint32_t headerSize = 14 + 40 + 256 * 4;

    std::vector<uint8_t> out;
    out.reserve(headerSize + imageSize);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    put32(out, headerSize + imageSize);
    put32(out, 0);
    put32(out, headerSize);
    // BITMAPINFOHEADER
    put32(out, 40);
    put32(out, static_cast<uint32_t>(m_width));
    put32(out, static_cast<uint32_t>(m_height)); // positive: bottom-up rows
    put16(out, 1);
    put16(out, 8);
    put32(out, 0); // BI_RGB
    put32(out, imageSize);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    // Colour table: blue, green, red, reserved.
    for (const Rgb8& c : m_palette) {
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    // A positive height in the header promises the bottom row first, so the rows are taken in
    // reverse.
    for (int y = m_height - 1; y >= 0; --y) {
        const uint8_t* row = &m_pixels[static_cast<size_t>(y) * m_width];
        out.insert(out.end(), row, row + m_width);
        out.insert(out.end(), stride - static_cast<uint32_t>(m_width), 0);
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open also ends up here, as the stream stays in its failed state through the write.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}
