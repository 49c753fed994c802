// make-assets: draws the sprite sheet, its mask and the background into a folder.
//   make-assets <output folder>
#include "FishPainter.h"
#include "IndexedImage.h"
#include "PaletteBuilder.h"
#include "WaterPainter.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

struct FrameRect {
    int x, y, width, height;
};

// The 19 frames of the sheets, frame 1 first.
constexpr FrameRect Frames[19] = {
    {4, 4, 103, 48},    {116, 5, 99, 45},   {227, 2, 119, 58},  {362, 3, 116, 53},
    {3, 66, 141, 55},   {155, 65, 108, 55}, {273, 63, 156, 58}, {433, 63, 61, 36},
    {21, 130, 116, 53}, {154, 128, 118, 59}, {284, 131, 100, 46}, {392, 130, 103, 50},
    {5, 188, 62, 38},   {69, 190, 157, 59}, {236, 190, 107, 57}, {355, 195, 142, 53},
    {460, 107, 4, 4},   {467, 106, 6, 5},   {476, 106, 6, 6},
};

// The frame (9..16) that shows frame 1..8 mirrored.
constexpr int MirrorOf[8] = {12, 11, 10, 9, 16, 15, 14, 13};

constexpr int SheetWidth = 500;
constexpr int SheetHeight = 260;

std::vector<FishDesign> designs() {
    std::vector<FishDesign> list(8);
    const Colour backs[8] = {rgb(60, 80, 100),  rgb(200, 90, 20),  rgb(150, 110, 20),
                             rgb(70, 90, 40),   rgb(90, 70, 40),   rgb(150, 160, 170),
                             rgb(190, 110, 30), rgb(80, 90, 45)};
    for (int i = 0; i < 8; ++i) {
        list[size_t(i)].back = backs[i];
        list[size_t(i)].belly = rgb(225, 225, 215);
    }
    return list;
}

constexpr Rgb8 BubbleLight = {208, 208, 208};
constexpr Rgb8 BubbleMiddle = {136, 136, 136};

// Bubbles: a ring of light and middle grey one pixel thick around a clear centre.
Sprite bubble(int width, int height) {
    Sprite sprite(width, height);
    const Colour light = rgb(BubbleLight.red, BubbleLight.green, BubbleLight.blue);
    const Colour middle = rgb(BubbleMiddle.red, BubbleMiddle.green, BubbleMiddle.blue);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edgeX = x == 0 || x == width - 1;
            const bool edgeY = y == 0 || y == height - 1;
            if (edgeX != edgeY) {
                sprite.opaque[size_t(y) * width + x] = 1;
                // Lit from the upper left.
                sprite.at(x, y) = (x + y < (width + height) / 2 - 1) ? light : middle;
            }
        }
    }
    return sprite;
}

void place(const Sprite& sprite, const FrameRect& frame, bool mirrored, Sprite& sheet) {
    for (int y = 0; y < sprite.height && y < frame.height; ++y) {
        for (int x = 0; x < sprite.width && x < frame.width; ++x) {
            const int sourceX = mirrored ? sprite.width - 1 - x : x;
            const size_t target = size_t(frame.y + y) * SheetWidth + size_t(frame.x + x);
            sheet.opaque[target] = sprite.opaque[size_t(y) * sprite.width + sourceX];
            sheet.colour[target] = sprite.at(sourceX, y);
        }
    }
}

void writeSheets(const std::string& folder) {
    Sprite sheet(SheetWidth, SheetHeight);
    const std::vector<FishDesign> fish = designs();
    for (int k = 0; k < 8; ++k) {
        const FrameRect& right = Frames[k];
        const FrameRect& left = Frames[MirrorOf[k] - 1];
        // Each design is drawn once at the size both frames of its pair can hold, placed at the
        // top-left of the right-facing frame and, mirrored, at the top-left of its partner.
        const int width = std::min(right.width, left.width);
        const int height = std::min(right.height, left.height);
        const Sprite drawn = FishPainter::paint(fish[size_t(k)], width, height);
        place(drawn, right, false, sheet);
        place(drawn, left, true, sheet);
    }
    for (int f = 16; f < 19; ++f) {
        place(bubble(Frames[f].width, Frames[f].height), Frames[f], false, sheet);
    }

    PaletteBuilder builder;
    // The bubble greys keep entries of their own so that they stay exact greys.
    builder.fix(BubbleLight);
    builder.fix(BubbleMiddle);
    for (size_t i = 0; i < sheet.colour.size(); ++i) {
        if (sheet.opaque[i]) {
            builder.add(toRgb8(sheet.colour[i]));
        }
    }
    const std::array<Rgb8, 256> palette = builder.build();
    IndexedImage sprite(SheetWidth, SheetHeight, palette);
    IndexedImage mask(SheetWidth, SheetHeight, palette);
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) {
            if (sheet.isOpaque(x, y)) {
                sprite.set(x, y, PaletteBuilder::nearest(palette, toRgb8(sheet.at(x, y))));
                mask.set(x, y, 0);
            } else {
                sprite.set(x, y, 0);
                mask.set(x, y, 255);
            }
        }
    }
    sprite.writeBmp(folder + "/sprite.bmp");
    mask.writeBmp(folder + "/mask.bmp");
}

void writeBackground(const std::string& folder) {
    const std::vector<Colour> tile = WaterPainter::paintTile();
    PaletteBuilder builder;
    for (const Colour& c : tile) {
        builder.add(toRgb8(c));
    }
    const std::array<Rgb8, 256> palette = builder.build();
    std::vector<uint8_t> indexes;
    for (const Colour& c : tile) {
        indexes.push_back(PaletteBuilder::nearest(palette, toRgb8(c)));
    }
    IndexedImage background(640, 480, palette);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            background.set(x, y,
                           indexes[size_t(y % WaterPainter::TileHeight) * WaterPainter::TileWidth +
                                   size_t(x % WaterPainter::TileWidth)]);
        }
    }
    background.writeBmp(folder + "/background.bmp");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-assets <output folder>\n");
        return 2;
    }
    try {
        writeSheets(argv[1]);
        writeBackground(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-assets: %s\n", error.what());
        return 1;
    }
    return 0;
}
