// make-assets: draws the sprite sheet, its mask, the background, the preview picture and the
// icon into a folder.
//   make-assets <output folder>
#include "FishPainter.h"
#include "IconPainter.h"
#include "IndexedImage.h"
#include "PaletteBuilder.h"
#include "WaterPainter.h"

#include <cmath>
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
    {4, 4, 103, 48},    {116, 5, 99, 45},    {227, 2, 119, 58},   {362, 3, 116, 53},
    {3, 66, 141, 55},   {155, 65, 108, 55},  {273, 63, 156, 58},  {433, 63, 61, 36},
    {21, 130, 116, 53}, {154, 128, 118, 59}, {284, 131, 100, 46}, {392, 130, 103, 50},
    {5, 188, 62, 38},   {69, 190, 157, 59},  {236, 190, 107, 57}, {355, 195, 142, 53},
    {460, 107, 4, 4},   {467, 106, 6, 5},    {476, 106, 6, 6},
};

// The frame (9..16) that shows frame 1..8 mirrored.
constexpr int MirrorOf[8] = {12, 11, 10, 9, 16, 15, 14, 13};

constexpr int SheetWidth = 500;
constexpr int SheetHeight = 260;

// The eight designs of frames 1 to 8, each shaped for its frame's proportions.
std::vector<FishDesign> designs() {
    std::vector<FishDesign> list;

    // 1: a silver herring: blue-green back, mirror-bright flanks, deeply forked tail.
    FishDesign herring;
    herring.back = rgb(38, 78, 98);
    herring.side = rgb(172, 186, 196);
    herring.belly = rgb(236, 240, 242);
    herring.fin = rgb(150, 165, 172);
    herring.finEdge = rgb(110, 125, 135);
    herring.iris = rgb(200, 205, 200);
    herring.scales = true;
    herring.scaleSize = 3.6;
    herring.scaleContrast = 0.10;
    herring.shine = 0.35;
    herring.fork = 0.55;
    herring.bodyStart = 0.2;
    herring.peakAt = 0.55;
    herring.nose = 0.55;
    herring.peduncle = 0.2;
    herring.tailSpread = 0.95;
    herring.bellyDepth = 1.05;
    herring.eyeSize = 0.2;
    herring.gillAt = 0.8;
    herring.fins = {
        {0.5, 0.64, 0.83, true}, {0.25, 0.33, 0.38, false}, {0.46, 0.53, 0.45, false, false, 0.7}};
    herring.seed = 1;
    list.push_back(herring);

    // 2: an orange fish with white bands edged in black and black-rimmed fins.
    FishDesign clown;
    clown.back = rgb(212, 84, 12);
    clown.side = rgb(244, 122, 26);
    clown.belly = rgb(250, 160, 70);
    clown.fin = rgb(238, 112, 24);
    clown.finEdge = rgb(20, 12, 8);
    clown.iris = rgb(230, 120, 30);
    clown.mark = rgb(250, 250, 246);
    clown.mark2 = rgb(16, 10, 8);
    clown.pattern = Pattern::Bands;
    clown.shine = 0.12;
    clown.tail = TailShape::Rounded;
    clown.bodyStart = 0.2;
    clown.peakAt = 0.5;
    clown.nose = 0.45;
    clown.peduncle = 0.35;
    clown.tailSpread = 0.85;
    clown.gillAt = 0.76;
    clown.eyeSize = 0.2;
    clown.finRays = false;
    clown.fins = {{0.5, 0.72, 0.52, true, true, 0.15},
                  {0.25, 0.5, 0.60, true, false, 0.2},
                  {0.27, 0.42, 0.52, false, false, 0.3},
                  {0.55, 0.63, 0.52, false, false, 0.6}};
    clown.seed = 2;
    list.push_back(clown);

    // 3: a golden carp: deep body, large scales, long dorsal fin.
    FishDesign carp;
    carp.back = rgb(136, 88, 18);
    carp.side = rgb(226, 168, 46);
    carp.belly = rgb(246, 222, 150);
    carp.fin = rgb(220, 132, 48);
    carp.finEdge = rgb(200, 96, 36);
    carp.iris = rgb(230, 190, 80);
    carp.scales = true;
    carp.scaleSize = 5.2;
    carp.scaleContrast = 0.2;
    carp.shine = 0.18;
    carp.tail = TailShape::Notched;
    carp.fork = 0.35;
    carp.bodyStart = 0.2;
    carp.peakAt = 0.5;
    carp.nose = 0.5;
    carp.peduncle = 0.3;
    carp.tailSpread = 0.95;
    carp.bellyDepth = 0.9;
    carp.snoutLevel = 0.15;
    carp.gillAt = 0.79;
    carp.eyeSize = 0.14;
    carp.fins = {{0.33, 0.66, 0.60, true, false, 0.3},
                 {0.25, 0.34, 0.52, false},
                 {0.5, 0.58, 0.48, false, false, 0.7}};
    carp.seed = 3;
    list.push_back(carp);

    // 4: a green-olive perch: dark vertical bars, spiny first dorsal, red-orange lower fins.
    FishDesign perch;
    perch.back = rgb(52, 72, 26);
    perch.side = rgb(140, 156, 58);
    perch.belly = rgb(226, 226, 170);
    perch.fin = rgb(210, 96, 40);
    perch.finEdge = rgb(226, 80, 30);
    perch.iris = rgb(236, 170, 40);
    perch.mark = rgb(36, 48, 20);
    perch.pattern = Pattern::Bars;
    perch.markCount = 5.5;
    perch.scales = true;
    perch.scaleSize = 3.4;
    perch.scaleContrast = 0.1;
    perch.shine = 0.1;
    perch.tail = TailShape::Notched;
    perch.fork = 0.25;
    perch.bodyStart = 0.2;
    perch.peakAt = 0.58;
    perch.nose = 0.6;
    perch.peduncle = 0.26;
    perch.tailSpread = 0.85;
    perch.bellyDepth = 0.85;
    perch.gillAt = 0.74;
    perch.eyeSize = 0.17;
    perch.fins = {{0.5, 0.72, 0.75, true, true, 0.2},
                  {0.3, 0.47, 0.60, true, false, 0.3},
                  {0.27, 0.37, 0.52, false},
                  {0.54, 0.62, 0.60, false, false, 0.7}};
    perch.seed = 4;
    list.push_back(perch);

    // 5: a brown trout: slender, black spots and red spots with pale halos, square tail.
    FishDesign trout;
    trout.back = rgb(84, 64, 34);
    trout.side = rgb(178, 138, 74);
    trout.belly = rgb(236, 216, 168);
    trout.fin = rgb(150, 112, 62);
    trout.finEdge = rgb(120, 88, 50);
    trout.iris = rgb(210, 170, 80);
    trout.mark = rgb(30, 20, 14);
    trout.mark2 = rgb(200, 50, 30);
    trout.pattern = Pattern::Spots;
    trout.shine = 0.12;
    trout.tail = TailShape::Notched;
    trout.fork = 0.15;
    trout.bodyStart = 0.17;
    trout.peakAt = 0.55;
    trout.nose = 0.62;
    trout.peduncle = 0.3;
    trout.tailSpread = 0.9;
    trout.bellyDepth = 0.95;
    trout.snoutLevel = 0.08;
    trout.gillAt = 0.8;
    trout.eyeSize = 0.15;
    trout.fins = {{0.5, 0.64, 0.75, true, false, 0.3},
                  {0.22, 0.27, 0.30, true, false, 0.1},
                  {0.24, 0.33, 0.52, false},
                  {0.45, 0.53, 0.48, false, false, 0.7}};
    trout.seed = 5;
    list.push_back(trout);

    // 6: a white-silver fish with an angular, deep body and tall swept fins.
    FishDesign silver;
    silver.back = rgb(120, 140, 158);
    silver.side = rgb(210, 218, 226);
    silver.belly = rgb(246, 248, 250);
    silver.fin = rgb(196, 204, 212);
    silver.finEdge = rgb(150, 162, 176);
    silver.iris = rgb(220, 220, 200);
    silver.scales = true;
    silver.scaleSize = 3.0;
    silver.scaleContrast = 0.06;
    silver.shine = 0.3;
    silver.fork = 0.6;
    silver.bodyStart = 0.22;
    silver.peakAt = 0.5;
    silver.nose = 0.95;
    silver.peduncle = 0.12;
    silver.tailSpread = 0.85;
    silver.bellyDepth = 1.0;
    silver.gillAt = 0.76;
    silver.eyeSize = 0.16;
    silver.fins = {{0.4, 0.6, 0.68, true, false, 0.6}, {0.3, 0.48, 0.60, false, false, 0.6}};
    silver.seed = 6;
    list.push_back(silver);

    // 7: a long gold and orange fish with a blunt head and a dorsal fin along the whole back.
    FishDesign gold;
    gold.back = rgb(196, 96, 22);
    gold.side = rgb(240, 186, 52);
    gold.belly = rgb(250, 236, 160);
    gold.fin = rgb(236, 150, 40);
    gold.finEdge = rgb(214, 100, 26);
    gold.iris = rgb(240, 200, 90);
    gold.mark = rgb(252, 214, 90);
    gold.pattern = Pattern::Stripe;
    gold.scales = true;
    gold.scaleSize = 3.4;
    gold.scaleContrast = 0.08;
    gold.shine = 0.2;
    gold.fork = 0.6;
    gold.bodyStart = 0.17;
    gold.peakAt = 0.7;
    gold.nose = 0.4;
    gold.peduncle = 0.18;
    gold.tailSpread = 1.1;
    gold.bellyDepth = 0.9;
    gold.gillAt = 0.83;
    gold.eyeSize = 0.15;
    gold.fins = {{0.24, 0.84, 0.48, true, false, 0.15},
                 {0.22, 0.48, 0.45, false, false, 0.2},
                 {0.6, 0.68, 0.45, false, false, 0.7}};
    gold.seed = 7;
    list.push_back(gold);

    // 8: a small olive fish with a dark side stripe and a big eye.
    FishDesign small;
    small.back = rgb(78, 88, 40);
    small.side = rgb(164, 164, 88);
    small.belly = rgb(232, 226, 184);
    small.fin = rgb(170, 160, 96);
    small.finEdge = rgb(140, 130, 76);
    small.iris = rgb(220, 200, 120);
    small.mark = rgb(60, 62, 34);
    small.pattern = Pattern::Stripe;
    small.shine = 0.12;
    small.tail = TailShape::Notched;
    small.fork = 0.3;
    small.bodyStart = 0.2;
    small.peakAt = 0.5;
    small.nose = 0.55;
    small.peduncle = 0.3;
    small.tailSpread = 0.9;
    small.gillAt = 0.76;
    small.eyeSize = 0.24;
    small.finRays = false;
    small.fins = {{0.45, 0.62, 0.68, true}, {0.26, 0.36, 0.52, false}};
    small.seed = 8;
    list.push_back(small);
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

// The palette for the opaque pixels of sprite, after the entries builder already keeps fixed.
std::array<Rgb8, 256> paletteFor(const Sprite& sprite, PaletteBuilder& builder) {
    for (size_t i = 0; i < sprite.colour.size(); ++i) {
        if (sprite.opaque[i]) {
            builder.add(toRgb8(sprite.colour[i]));
        }
    }
    return builder.build();
}

// The sprite in that palette: each opaque pixel its nearest entry, every other pixel entry 0.
IndexedImage indexed(const Sprite& sprite, const std::array<Rgb8, 256>& palette) {
    IndexedImage image(sprite.width, sprite.height, palette);
    for (int y = 0; y < sprite.height; ++y) {
        for (int x = 0; x < sprite.width; ++x) {
            image.set(x, y,
                      sprite.isOpaque(x, y)
                          ? PaletteBuilder::nearest(palette, toRgb8(sprite.at(x, y)))
                          : 0);
        }
    }
    return image;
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
    const std::array<Rgb8, 256> palette = paletteFor(sheet, builder);
    IndexedImage mask(SheetWidth, SheetHeight, palette);
    for (int y = 0; y < SheetHeight; ++y) {
        for (int x = 0; x < SheetWidth; ++x) {
            mask.set(x, y, sheet.isOpaque(x, y) ? 0 : 255);
        }
    }
    indexed(sheet, palette).writeBmp(folder + "/sprite.bmp");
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

constexpr int PreviewWidth = 80;
constexpr int PreviewHeight = 35;

// The preview's glisk: the same painter as the sheet's fish, an olive-green one with a two-part
// fin on its back, a dark band along the flank and a cream belly, drawn to fill the picture.
FishDesign previewDesign() {
    FishDesign glisk;
    glisk.back = rgb(62, 78, 30);
    glisk.side = rgb(104, 120, 52);
    glisk.belly = rgb(238, 230, 190);
    glisk.fin = rgb(86, 104, 42);
    glisk.finEdge = rgb(44, 56, 20);
    glisk.iris = rgb(214, 196, 92);
    glisk.mark = rgb(40, 50, 18);
    glisk.pattern = Pattern::Stripe;
    glisk.scales = true;
    glisk.scaleSize = 3.0;
    glisk.scaleContrast = 0.12;
    glisk.shine = 0.22;
    glisk.tail = TailShape::Forked;
    glisk.fork = 0.4;
    glisk.bodyStart = 0.17;
    glisk.peakAt = 0.5;
    glisk.nose = 0.6;
    glisk.peduncle = 0.26;
    glisk.tailSpread = 0.95;
    glisk.bellyDepth = 1.0;
    glisk.gillAt = 0.7;
    glisk.eyeSize = 0.24;
    glisk.fins = {{0.52, 0.66, 0.62, true, true, 0.3},
                  {0.34, 0.5, 0.48, true, false, 0.45},
                  {0.56, 0.64, 0.42, false, false, 0.5},
                  {0.3, 0.4, 0.45, false, false, 0.45}};
    glisk.seed = 9;
    return glisk;
}

// Opens the mouth: a wedge cut into the head from the snout back, its point behind the eye,
// widening less towards the snout so that both jaws keep their tips; a dark throat at the
// point, the upper lip olive and the lower one cream.
void openMouth(Sprite& fish) {
    const double pointX = fish.width * 0.77;
    const double pointY = fish.height * 0.6;
    const double length = fish.width - pointX;
    auto opening = [&](double dx) { return dx * 0.75 * (1 - 0.45 * dx / length); };
    auto inWedge = [&](int x, int y) {
        const double dx = x + 0.5 - pointX;
        return dx > 0 && std::fabs(y + 0.5 - pointY) < opening(dx);
    };
    const Colour throat = rgb(88, 24, 20);
    const Colour upperLip = rgb(48, 60, 22);
    const Colour lowerLip = rgb(224, 212, 168);
    const Sprite before = fish;
    for (int y = 0; y < fish.height; ++y) {
        for (int x = 0; x < fish.width; ++x) {
            if (!before.isOpaque(x, y)) {
                continue;
            }
            if (inWedge(x, y)) {
                const double depth = x + 0.5 - pointX;
                if (depth < 4) {
                    fish.at(x, y) = mix(throat, rgb(0, 0, 0), depth / 4);
                } else {
                    fish.opaque[size_t(y) * fish.width + x] = 0;
                }
            } else if (inWedge(x, y + 1) || inWedge(x, y - 1)) {
                fish.at(x, y) = y + 0.5 < pointY ? upperLip : lowerLip;
            }
        }
    }
}

void writePreview(const std::string& folder) {
    Sprite fish = FishPainter::paint(previewDesign(), PreviewWidth, PreviewHeight);
    openMouth(fish);
    PaletteBuilder builder;
    indexed(fish, paletteFor(fish, builder)).writeBmp(folder + "/preview.bmp");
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
        writePreview(argv[1]);
        IconPainter::paint().writeBmp(std::string(argv[1]) + "/icon.bmp");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-assets: %s\n", error.what());
        return 1;
    }
    return 0;
}
