#include "IconPainter.h"

#include <cmath>

namespace {

// The 16-colour icon palette, in its usual order.
enum Vga : uint8_t {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Grey,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White
};
constexpr Rgb8 VgaColours[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// The shape, in pixel centres: a body ellipse, a forked tail, a dorsal and a lower fin.
constexpr double BodyX = 17.5, BodyY = 17.0, BodyRx = 10.0, BodyRy = 6.2;

bool inBody(double x, double y) {
    const double dx = (x - BodyX) / BodyRx, dy = (y - BodyY) / BodyRy;
    return dx * dx + dy * dy <= 1.0;
}

// The tail spreads from the body's root to a fork at the left.
bool inTail(double x, double y) {
    if (x < 2.0 || x > 9.5)
        return false;
    const double spread = 1.2 + (9.5 - x) * 0.95; // half-height at this x
    const double dy = std::fabs(y - BodyY);
    const double fork = (x < 5.5) ? (5.5 - x) * 0.9 : 0.0; // notch in the middle
    return dy <= spread && dy >= fork;
}

bool inDorsal(double x, double y) {
    // A sail leaning back from above the body's middle.
    if (y < 8.0 || y > BodyY - 4.0)
        return false;
    const double front = 21.0 - (BodyY - 4.0 - y) * 0.25;
    const double back = 12.5 + (BodyY - 4.0 - y) * 0.55;
    return x >= back && x <= front;
}

bool inLowerFin(double x, double y) {
    if (y < BodyY + 4.5 || y > 25.5)
        return false;
    const double front = 20.0 - (y - BodyY - 4.5) * 0.4;
    const double back = 15.0 + (y - BodyY - 4.5) * 0.7;
    return x >= back && x <= front;
}

bool inFish(double x, double y) {
    return inBody(x, y) || inTail(x, y) || inDorsal(x, y) || inLowerFin(x, y);
}

} // namespace

IndexedImage IconPainter::paint() {
    std::array<Rgb8, 256> palette{};
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = VgaColours[i];
    IndexedImage icon(Size, Size, palette);

    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Water: lighter near the top, a few ripples of teal.
            uint8_t colour = y < 6 ? Blue : Navy;
            if (y >= 6 && y < 9 && (x + y) % 2 == 0)
                colour = Blue;
            if ((y == 3 && x % 8 < 3) || (y == 28 && (x + 3) % 9 < 3))
                colour = Teal;
            if (inFish(px, py)) {
                if (inTail(px, py) || inDorsal(px, py) || inLowerFin(px, py)) {
                    colour = Red;
                    // Rays of the tail and fins in maroon.
                    if ((inTail(px, py) && (y % 3 == 0)) || (!inBody(px, py) && x % 3 == 0))
                        colour = Maroon;
                }
                if (inBody(px, py)) {
                    const double v = (py - BodyY) / BodyRy;
                    colour = v < -0.45 ? Olive : (v > 0.5 ? White : Yellow);
                    // Scales: a sparse olive lattice on the flank.
                    if (v > -0.45 && v < 0.5 && (x + 2 * y) % 5 == 0 && x > 10 && x < 22)
                        colour = Olive;
                    // The gill's curve behind the head.
                    const double gx = 22.5 + std::fabs(v) * 1.5;
                    if (std::fabs(px - gx) < 0.5 && std::fabs(v) < 0.8)
                        colour = Maroon;
                }
            }
            icon.set(x, y, colour);
        }
    }
    // A black outline around the whole fish, so that it stands out from the water.
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (inFish(px, py))
                continue;
            const bool touches = inFish(px - 1, py) || inFish(px + 1, py) || inFish(px, py - 1) ||
                                 inFish(px, py + 1);
            if (touches)
                icon.set(x, y, Black);
        }
    }
    // The eye: white with a black pupil looking ahead, and the mouth.
    icon.set(24, 15, White);
    icon.set(25, 15, White);
    icon.set(24, 16, White);
    icon.set(25, 16, Black);
    icon.set(27, 18, Maroon);
    // Two bubbles rising ahead of the fish: silver rings with a white glint.
    const struct { int cx, cy, r; } bubbles[] = {{28, 7, 2}, {25, 2, 1}};
    for (const auto& bubble : bubbles) {
        for (int y = bubble.cy - bubble.r - 1; y <= bubble.cy + bubble.r + 1; ++y) {
            for (int x = bubble.cx - bubble.r - 1; x <= bubble.cx + bubble.r + 1; ++x) {
                if (x < 0 || y < 0 || x >= Size || y >= Size)
                    continue;
                const double d = std::hypot(x - bubble.cx, y - bubble.cy);
                if (std::fabs(d - bubble.r) < 0.5)
                    icon.set(x, y, Silver);
            }
        }
        icon.set(bubble.cx - bubble.r / 2 - (bubble.r > 1 ? 1 : 0),
                 bubble.cy - bubble.r / 2 - (bubble.r > 1 ? 1 : 0), White);
    }
    return icon;
}
