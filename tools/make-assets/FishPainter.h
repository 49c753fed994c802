#pragma once

#include "Colour.h"

#include <cstdint>
#include <vector>

// A drawn sprite: a colour and an opaque flag per pixel, row by row.
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<Colour> colour;
    std::vector<uint8_t> opaque;

    Sprite(int w, int h)
        : width(w), height(h), colour(size_t(w) * h), opaque(size_t(w) * h, 0) {}
    bool isOpaque(int x, int y) const { return opaque[size_t(y) * width + x] != 0; }
    Colour& at(int x, int y) { return colour[size_t(y) * width + x]; }
    const Colour& at(int x, int y) const { return colour[size_t(y) * width + x]; }
};

enum class TailShape { Forked, Notched, Rounded, Square };
enum class Pattern { Plain, Scales, Bars, Bands, Spots, Stripe };

// The look of one fish. Lengths along the fish are fractions of its length (0 at the tail tip,
// 1 at the snout); heights are fractions of the body's greatest height.
struct FishDesign {
    Colour back;  // top of the body
    Colour side;  // flank
    Colour belly; // underside
    Colour fin;
    Colour iris;
    Colour mark; // bars, bands, spots or stripe
    Pattern pattern = Pattern::Plain;
    TailShape tail = TailShape::Forked;
    double bodyStart = 0.2;   // where the body meets the tail fin
    double peakAt = 0.55;     // where the body is highest
    double nose = 0.5;        // bluntness of the head: smaller is blunter
    double taper = 1.3;       // how fast the body narrows towards the tail
    double peduncle = 0.22;   // height of the tail's root
    double tailSpread = 0.9;  // height of the tail fin
    double bellyDepth = 1.0;  // depth of the belly against the back (1 symmetric)
    double dorsalStart = 0.45;
    double dorsalEnd = 0.7;
    double dorsalHeight = 0.35;
    bool spinyDorsal = false;
    bool secondDorsal = false; // a small fin (or adipose) nearer the tail
    double analStart = 0.25;
    double analEnd = 0.38;
    double analHeight = 0.25;
    double pelvicAt = 0.55;
    double pelvicHeight = 0.22;
    double eyeSize = 0.16;
    double markCount = 5; // bars or bands along the body
    unsigned seed = 1;
};

// Draws a fish facing right that fills a box of the given size to within one pixel.
class FishPainter {
  public:
    static Sprite paint(const FishDesign& design, int width, int height);
};
