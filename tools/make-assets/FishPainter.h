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

    Sprite(int w, int h) : width(w), height(h), colour(size_t(w) * h), opaque(size_t(w) * h, 0) {}
    bool isOpaque(int x, int y) const { return opaque[size_t(y) * width + x] != 0; }
    Colour& at(int x, int y) { return colour[size_t(y) * width + x]; }
    const Colour& at(int x, int y) const { return colour[size_t(y) * width + x]; }
};

enum class TailShape { Forked, Notched, Rounded, Square };
enum class Pattern { Plain, Scales, Bars, Bands, Spots, Stripe };

// A fin on the back (dorsal) or the underside (anal, pelvic). start and end run along the fish
// (start nearer the tail); height is a fraction of the body's greatest half-height.
struct Fin {
    double start = 0;
    double end = 0;
    double height = 0;
    bool onTop = true;
    bool spiny = false;
    double sweep = 0.35; // how far the fin's tip leans back, as a fraction of its length
};

// The look of one fish. Positions along the fish are fractions of its length (0 at the tail
// tip, 1 at the snout); heights are fractions of the body's greatest half-height.
struct FishDesign {
    Colour back;  // top of the body
    Colour side;  // flank
    Colour belly; // underside
    Colour fin;
    Colour finEdge;
    Colour iris;
    Colour mark; // bars, bands, spots or stripe
    Colour mark2;
    Pattern pattern = Pattern::Plain;
    bool scales = false;
    double scaleSize = 4.0; // pixels
    double scaleContrast = 0.12;
    double shine = 0.2;
    TailShape tail = TailShape::Forked;
    double fork = 0.45;
    double bodyStart = 0.2; // where the body meets the tail fin
    double peakAt = 0.5;    // where the body is highest, along the body from tail root to snout
    double nose = 0.5;      // bluntness of the head: smaller is blunter
    double peduncle = 0.22; // height of the tail's root
    double tailSpread = 0.9;
    double bellyDepth = 1.0; // depth of the belly against the back
    double snoutLevel = 0.0; // the snout's height against the body's axis (positive is lower)
    double gillAt = 0.78;
    double eyeSize = 0.16;
    double markCount = 5;
    bool finRays = true;
    std::vector<Fin> fins;
    unsigned seed = 1;
};

// Draws a fish facing right that fills a box of the given size to within a pixel.
class FishPainter {
  public:
    static Sprite paint(const FishDesign& design, int width, int height);
};
