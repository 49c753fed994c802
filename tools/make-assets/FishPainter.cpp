/*
 * Paints a fish into a Sprite by asking, for sample points in every pixel, which part of the fish
 * lies there and what colour it has. FishPainter::paint first builds a FishShape, which fits the
 * outline to the box and places the spots, and then a Shader that takes its measures from that
 * shape. Both keep references to the design, so it has to outlive them. The samples of a pixel are
 * averaged, and a last pass darkens the outline. Randomness comes only from the design's seed, so
 * equal input gives an equal picture.
 */
#include "FishPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Gives 0 up to edge0 and 1 from edge1 on, with a curve between them that is level at both ends;
// halfway it gives 0.5. The edges must differ, since their difference is the divisor.
double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Near 1 within about one pixel of a line, falling to 0 beyond it.
double line(double distancePixels, double halfWidth = 0.5) {
    // Full strength up to halfWidth, then a fade over 0.6 pixel: with 0.3 the line is gone at 0.9
    // pixel from its middle.
    return 1 - smoothstep(halfWidth, halfWidth + 0.6, std::fabs(distancePixels));
}

// A linear congruential generator that relies on unsigned arithmetic wrapping around. The sequence
// follows from the seed alone, which keeps a design's spots in the same places on each run.
class Random {
  public:
    explicit Random(unsigned seed) : m_state(seed * 2654435761u + 12345u) {}
    double next() {
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low eight bits, which are the least random in such a generator. The remaining
        // 24 bits over 2^24 give a value from 0 up to but not including 1.
        return double(m_state >> 8) / double(1u << 24);
    }

  private:
    unsigned m_state;
};

struct Spot {
    // u and v are fish coordinates, but the radius is in pixels, so spots stay round whatever the
    // proportions of the box.
    double u, v, radius;
    bool second; // drawn in the second mark colour, with a pale halo
};

enum class Region { None, Body, Tail, FinPart };

// One design laid out in fish coordinates: u along the fish (0 tail tip, 1 snout) and v down
// the fish in units of the body's greatest half-height (0 on the body's axis), mapped to pixels
// so that the whole outline fills the box.
class FishShape {
  public:
    // In pixels, left free on each side. Both box sides must be larger than twice this, or the
    // scales below turn zero or negative.
    static constexpr double Margin = 0.55;

    // The order of the steps matters. region() needs the profile's maximum and, for spiny fins,
    // m_pixelsPerU; the vertical scale needs the extent that region() finds; and the spots need
    // both scales.
    FishShape(const FishDesign& design, int width, int height) : m_design(design) {
        const double p = std::clamp(design.peakAt, 0.1, 0.9);
        // s^rise * (1-s)^nose is greatest at rise / (rise + nose), so this choice puts the peak at
        // p. With p = 0.4 and nose = 0.6 the rise is 0.4, and 0.4 / 1.0 = 0.4 again. The clamp
        // above keeps 1 - p away from zero.
        m_rise = design.nose * p / (1 - p);
        m_profileMax = 1e-9;
        m_pixelsPerU = width - 2 * Margin;
        for (int i = 0; i <= 1000; ++i) {
            m_profileMax = std::max(m_profileMax, rawProfile(i / 1000.0));
        }
        m_vMin = 1e9;
        m_vMax = -1e9;
        // Finds the height of the outline by trying a grid of points, v running from -4 to 4 in
        // steps of 0.005. Parts of a fin or tail beyond 4 half-heights are not measured and would
        // fall outside the box.
        for (int i = 0; i <= 600; ++i) {
            const double u = i / 600.0;
            for (int j = 0; j <= 1600; ++j) {
                const double v = -4 + j / 200.0;
                if (region(u, v).kind != Region::None) {
                    m_vMin = std::min(m_vMin, v);
                    m_vMax = std::max(m_vMax, v);
                }
            }
        }
        m_left = Margin;
        m_top = Margin;
        // Width and height are fitted separately, so one unit of u and one of v differ in pixels.
        // Anything that should look round has to be measured in pixels.
        m_pixelsPerV = (height - 2 * Margin) / (m_vMax - m_vMin);

        Random random(design.seed);
        if (design.pattern == Pattern::Spots) {
            // Makes up to 400 tries for at most 46 spots, so a small sprite may end up with fewer.
            // Each try draws four numbers in a fixed order, even when the spot is then rejected;
            // changing the number or order of the draws changes every spotted fish.
            for (int i = 0; i < 400 && m_spots.size() < 46; ++i) {
                const double u =
                    design.bodyStart * 0.3 + random.next() * (0.97 - design.bodyStart * 0.3);
                const double v = m_vMin + random.next() * (0.5 - m_vMin);
                const bool second = random.next() < 0.3;
                Spot spot{u, v, (second ? 0.9 : 0.9) + random.next() * 0.7, second};
                // Spots of the second kind are kept only on the flank, between the tail root and
                // the gill. The others may fall anywhere, even off the fish, where they do not
                // show.
                if (second && (u < design.bodyStart || u > design.gillAt || v < -0.8 || v > 0.4)) {
                    continue;
                }
                bool crowded = false;
                for (const Spot& other : m_spots) {
                    const double dx = (other.u - u) * m_pixelsPerU;
                    const double dy = (other.v - v) * m_pixelsPerV;
                    // The 2.5 pixels between rims leave room for two halos of 0.9, so no spot or
                    // halo touches another.
                    crowded |= std::hypot(dx, dy) < other.radius + spot.radius + 2.5;
                }
                if (!crowded) {
                    m_spots.push_back(spot);
                }
            }
        }
    }

    // Turns a pixel position into u: the left margin gives 0 and the right margin gives 1.
    double uAt(double x) const { return (x - m_left) / m_pixelsPerU; }
    double vAt(double y) const { return m_vMin + (y - m_top) / m_pixelsPerV; }

    struct Hit {
        Region kind = Region::None;
        // Points into the design's own list and is set only for FinPart; it stays null for the
        // body and the tail.
        const Fin* fin = nullptr;
        double along = 0;  // within a fin: 0 at its rear, 1 at its front
        double height = 0; // within a fin or the tail: 0 at its root, 1 at its edge
        double across = 0; // within the tail: v over the tail's half-height there
    };

    // Half-heights of the body above and below its axis at u (0 outside the body).
    double top(double u) const { return profile(u); }
    double bottom(double u) const { return profile(u) * m_design.bellyDepth; }
    // Bends the body's axis towards the snout's level. The cube keeps the rear nearly straight:
    // halfway along the body only 1/8 of snoutLevel is reached, and at the tail root it is 0.
    double axis(double u) const {
        const double s = bodyFraction(u);
        return m_design.snoutLevel * s * s * s;
    }

    // The order decides who owns a point: the body first, then the fins in list order, then the
    // tail. A fin therefore never covers the body, and an earlier fin hides a later one where they
    // overlap.
    Hit region(double u, double v) const {
        Hit hit;
        if (u < 0 || u > 1) {
            return hit;
        }
        const double centre = axis(u);
        if (u >= m_design.bodyStart && v >= centre - top(u) && v <= centre + bottom(u)) {
            hit.kind = Region::Body;
            return hit;
        }
        for (const Fin& fin : m_design.fins) {
            // Distance from the body's edge outward, in body half-heights.
            const double edge = fin.onTop ? centre - top(u) : centre + bottom(u);
            const double depth = fin.onTop ? edge - v : v - edge;
            // A slightly negative depth still counts. That matters where the body is thinner than
            // 0.15 and behind the tail root, where it has no height and the edge is the axis
            // itself.
            if (depth < -0.15 || fin.height <= 0) {
                continue;
            }
            const double heightFraction = depth / fin.height;
            const double length = fin.end - fin.start;
            // Leans the fin backwards as it rises. With start 0.4, end 0.6 and sweep 0.5, the base
            // covers u from 0.4 to 0.6 but the level of full height covers 0.3 to 0.5. The end
            // must lie beyond the start, since the length divides just below.
            const double shifted = u + fin.sweep * std::max(0.0, heightFraction) * length;
            const double w = (shifted - fin.start) / length;
            if (w < 0 || w > 1) {
                continue;
            }
            // The fin's outline as a share of fin.height: 0 at both ends and greatest, at about
            // 0.74, near w = 0.65, so the fin rises gradually from its rear and drops more steeply
            // at its front.
            double reach = std::pow(w, 0.55) * std::pow(1 - w, 0.3) / 0.78;
            if (fin.spiny) {
                // One tooth for every 3.5 pixels of fin. The triangle wave is 0 between teeth and
                // 1 at a tip, so the outline moves between 0.82 and 1 times its smooth height.
                const double teeth = w * length * m_pixelsPerU / 3.5;
                reach *= 0.82 + 0.18 * (1 - std::fabs(2 * (teeth - std::floor(teeth)) - 1));
            }
            if (heightFraction <= reach) {
                hit.kind = Region::FinPart;
                hit.fin = &fin;
                hit.along = w;
                // Measured against the outline at this place and not against fin.height, so the
                // edge colour follows the rim all along the fin.
                hit.height = reach > 0 ? std::max(0.0, heightFraction / reach) : 0;
                return hit;
            }
        }
        const double start = m_design.bodyStart;
        // The tail reaches 0.02 into the body's range to leave no gap at the root; points on the
        // body were already taken above.
        if (u <= start + 0.02) {
            const double t = (start - u) / start; // 0 at the root, 1 at the tip
            // Measured a little inside the body, because the profile is 0 for any u behind
            // bodyStart.
            const double root = profile(start + 0.015) * 0.85;
            const double spread =
                root + (m_design.tailSpread - root) * std::pow(std::max(t, 0.0), 0.8);
            // t can be slightly negative in the overlap, and pow of a negative base would give
            // NaN, hence the max in the spread above. q is 0 on the axis and 1 at the tail's upper
            // and lower edge.
            const double q = std::fabs(v - axis(start)) / spread;
            if (q > 1) {
                return hit;
            }
            // How far back the tail reaches at height q, as a value of t. With a fork of 0.4 the
            // middle stops at 0.6 while the tips reach 1; a rounded tail does the reverse, with 1
            // in the middle and 0.6 at the edges. Forked and notched share one formula and differ
            // only by the design's fork value.
            double end = 1;
            switch (m_design.tail) {
            case TailShape::Forked:
            case TailShape::Notched:
                end = 1 - m_design.fork * std::pow(1 - q, 1.2);
                break;
            case TailShape::Rounded:
                end = 1 - 0.4 * q * q;
                break;
            case TailShape::Square:
                end = 1 - 0.08 * q * q;
                break;
            }
            if (t <= end) {
                hit.kind = Region::Tail;
                hit.height = std::max(0.0, t) / end;
                hit.across = (v - axis(start)) / spread;
                return hit;
            }
        }
        return hit;
    }

    double pixelsPerU() const { return m_pixelsPerU; }
    double pixelsPerV() const { return m_pixelsPerV; }
    const std::vector<Spot>& spots() const { return m_spots; }

  private:
    double bodyFraction(double u) const {
        // The clamp also protects the powers in rawProfile, whose bases must not be negative.
        return std::clamp((u - m_design.bodyStart) / (1 - m_design.bodyStart), 0.0, 1.0);
    }
    double rawProfile(double s) const {
        const double p = m_design.peduncle;
        // The first term is 0 at the tail root. This second one gives the body a thickness of 0.6
        // * peduncle there and fades to 0 at the snout.
        return std::pow(s, m_rise) * std::pow(1 - s, m_design.nose) +
               p * 0.6 * std::pow(1 - s, 1.5);
    }
    double profile(double u) const {
        if (u < m_design.bodyStart) {
            return 0;
        }
        // Dividing by the greatest value makes the body's largest half-height 1, which is the unit
        // of v.
        return rawProfile(bodyFraction(u)) / m_profileMax;
    }

    const FishDesign& m_design;
    double m_rise = 1;
    double m_profileMax = 1;
    double m_vMin = -1;
    double m_vMax = 1;
    double m_left = 0;
    double m_top = 0;
    double m_pixelsPerU = 1;
    double m_pixelsPerV = 1;
    std::vector<Spot> m_spots;
};

class Shader {
  public:
    Shader(const FishDesign& design, const FishShape& shape) : m_d(design), m_shape(shape) {
        // The eye sits halfway between gill and snout and above the axis. Its radius is in pixels
        // and at least 1.6, so it stays visible on a small sprite.
        m_eyeU = design.gillAt + (1 - design.gillAt) * 0.5;
        m_eyeV = shape.axis(m_eyeU) - shape.top(m_eyeU) * 0.3;
        m_eyeRadius = std::max(1.6, design.eyeSize * shape.pixelsPerV());
    }

    Colour colour(double u, double v, const FishShape::Hit& hit) const {
        Colour c = hit.kind == Region::Body ? body(u, v) : fin(u, v, hit);
        // Spots come last, so they also lie over fins, scales and the eye.
        c = spots(u, v, c);
        return c;
    }

  private:
    // Fish distances become pixels here and in py, so that lengths in the two directions can be
    // combined and line widths do not depend on the sprite's size.
    double px(double du) const { return du * m_shape.pixelsPerU(); }
    double py(double dv) const { return dv * m_shape.pixelsPerV(); }

    Colour bands(double u, double v, Colour c) const {
        if (m_d.pattern != Pattern::Bands) {
            return c;
        }
        const double centres[3] = {m_d.gillAt - 0.03, 0.52, m_d.bodyStart + 0.07};
        const double widths[3] = {0.05, 0.045, 0.025};
        // Scaled by a fixed 1.4 and not by the local body height, so a band keeps its curve when
        // it runs on from the body into a fin on top.
        const double vn = (v - m_shape.axis(u)) / 1.4;
        for (int i = 0; i < 3; ++i) {
            // Bows each band: its middle lies 0.04 further towards the snout than its ends at vn =
            // 1 or -1.
            const double centre = centres[i] + 0.04 * (1 - vn * vn);
            // Signed distance from the band's edge in pixels, negative inside. Inside, the mark
            // colour gives way to half the base colour over the last 1.5 pixels; outside, an
            // outline in the second mark colour is gone after 1.1.
            const double distance = std::fabs(px(u - centre)) - px(widths[i]);
            if (distance < 0) {
                return mix(m_d.mark, c, smoothstep(-1.5, 0, distance) * 0.5);
            }
            if (distance < 1.1) {
                return mix(c, m_d.mark2, 0.9 * (1 - smoothstep(0.6, 1.1, distance)));
            }
        }
        return c;
    }

    Colour spots(double u, double v, Colour c) const {
        // The first spot within reach decides. The gap kept when the spots were placed means no
        // second one can be, so their order makes no difference.
        for (const Spot& spot : m_shape.spots()) {
            const double d = std::hypot(px(u - spot.u), py(v - spot.v));
            if (spot.second) {
                if (d < spot.radius) {
                    return m_d.mark2;
                }
                if (d < spot.radius + 0.9) {
                    return mix(c, rgb(240, 225, 200), 0.6);
                }
            } else if (d < spot.radius) {
                return mix(c, m_d.mark, 0.85);
            }
        }
        return c;
    }

    // Paints in layers, each over the result of the last: ground colours, pattern, scales,
    // shading, gill, pectoral fin, mouth and eye. Moving a step changes what it covers and whether
    // the shading darkens it.
    Colour body(double u, double v) const {
        const double centre = m_shape.axis(u);
        const double top = m_shape.top(u);
        const double bottom = m_shape.bottom(u);
        const double vn = v < centre ? (v - centre) / top : (v - centre) / bottom; // -1..1
        const double t = (vn + 1) / 2;
        // t runs from 0 on the back to 1 on the belly. Up to 0.12 the colour is pure back, at 0.5
        // pure side and from 0.82 pure belly.
        Colour c = t < 0.5 ? mix(m_d.back, m_d.side, smoothstep(0.12, 0.5, t))
                           : mix(m_d.side, m_d.belly, smoothstep(0.5, 0.82, t));
        // The gill line curves: at the upper and lower edge of the body it lies 0.07 and 0.05
        // further back than on the axis.
        const double gill = m_d.gillAt - 0.06 * vn * vn + 0.01 * vn;
        const bool head = u > gill;

        if (m_d.pattern == Pattern::Bars && !head && u > m_d.bodyStart + 0.02) {
            const double phase =
                (u - m_d.bodyStart) / (gill - m_d.bodyStart) * m_d.markCount + 0.18 * vn + 0.5;
            // The phase runs from 0.5 at the tail root to markCount + 0.5 at the gill, and the
            // cosine peaks at whole numbers. A count of 5 thus gives full bars at 1 to 5 and none
            // cut in half at the ends. The vn term slants them.
            const double bar = 0.5 + 0.5 * std::cos(2 * Pi * phase);
            // Narrows the wave to distinct bars and fades them out below the axis, so the belly
            // stays plain.
            const double strength = smoothstep(0.45, 0.75, bar) * (1 - smoothstep(0.0, 0.7, vn));
            c = mix(c, m_d.mark, 0.8 * strength);
        }
        if (m_d.pattern == Pattern::Stripe && u < gill + 0.08) {
            // Full strength within 0.07 of a line just above the axis and gone at 0.17, in shares
            // of the body's height there, so the stripe narrows with the body.
            const double s = 1 - smoothstep(0.07, 0.17, std::fabs(vn + 0.05));
            c = mix(c, m_d.mark,
                    0.75 * s * smoothstep(m_d.bodyStart - 0.02, m_d.bodyStart + 0.08, u));
        }
        c = bands(u, v, c);
        if (head) {
            c = mix(c, m_d.belly, 0.12 * smoothstep(-0.4, 0.3, vn));
        }

        // Scales: staggered rows of arcs whose free edges face the tail.
        if (m_d.scales && !head) {
            const double size = m_d.scaleSize;
            const double x = px(u) / size;
            const double y = py(v) / (size * 0.8);
            const double row = std::floor(y);
            // Shifts every other row by half a scale. Rows above the axis are negative, and -3 % 2
            // is -1 in C++, so the test is for "not 0" and not for "equal to 1".
            const double shifted = x + (static_cast<long>(row) % 2 != 0 ? 0.5 : 0.0);
            const double fx = shifted - std::floor(shifted);
            const double fy = y - row;
            // The arc's centre lies on the side of the cell nearer the snout, so the dark line at
            // distance 0.72 bulges towards the tail. The lighter ring at 0.4 lies inside it.
            const double d = std::hypot(fx - 1.0, (fy - 0.5) * 0.8);
            const double edge = 1 - smoothstep(0.0, 0.16, std::fabs(d - 0.72));
            const double glint = 1 - smoothstep(0.0, 0.25, std::fabs(d - 0.4));
            c = scale(c, 1 - m_d.scaleContrast * edge * (1 - 0.5 * t));
            c = mix(c, m_d.belly, m_d.scaleContrast * 0.5 * glint);
        }
        // Lateral line.
        if (!head && m_d.pattern != Pattern::Bands) {
            // The line rises from -0.05 at the tail root to -0.3 at the gill, in shares of the
            // upper half-height.
            const double lateral = -0.3 + 0.25 * (1 - (u - m_d.bodyStart) / (gill - m_d.bodyStart));
            c = scale(c, 1 - 0.18 * line(py((vn - lateral) * top), 0.3));
        }

        // Round body: darker towards the edges, a sheen along the upper flank.
        const double nz = std::sqrt(std::max(0.0, 1 - vn * vn));
        // nz is how far the surface of a round body faces the viewer: 1 on the axis and 0 at the
        // edges. The brightness therefore goes from 1 down to 0.7.
        c = scale(c, 0.7 + 0.3 * std::sqrt(nz));
        // A bell curve around vn = -0.25, where it reaches the full shine.
        const double sheen = m_d.shine * std::exp(-std::pow((vn + 0.25) / 0.22, 2));
        c = mix(c, rgb(255, 255, 250), sheen);

        // Gill cover.
        if (std::fabs(vn) < 0.88) {
            c = scale(c, 1 - 0.32 * line(px(u - gill), 0.3));
        }
        // Pectoral fin behind the gill cover, pointing back and down.
        c = pectoral(u, v, c);
        // Mouth.
        const double mouthV = centre + bottom * 0.22 + m_d.snoutLevel * 0.1;
        if (u > 0.955) {
            c = scale(c, 1 - 0.55 * line(py(v - mouthV), 0.3));
        }
        // The eye goes on after the shading and the other details, so none of them dims it.
        return eye(u, v, c);
    }

    Colour pectoral(double u, double v, Colour c) const {
        const double rootU = m_d.gillAt - 0.035;
        const double rootV = m_shape.axis(rootU) + m_shape.bottom(rootU) * 0.25;
        const double dx = px(u - rootU);
        const double dy = py(v - rootV);
        const double angle = 0.45;
        // Turns the offset into the fin's own axes, along pointing to the tail and downwards by
        // 0.45 radian. A point 10 pixels straight behind the root has along = 9.0 and across =
        // -4.3.
        const double along = -dx * std::cos(angle) + dy * std::sin(angle);
        const double across = dx * std::sin(angle) + dy * std::cos(angle);
        const double length = std::max(5.0, 0.13 * m_shape.pixelsPerU());
        if (along < 0 || along > length) {
            return c;
        }
        const double a = along / length;
        // Half the fin's width: 0 at the root and the tip, and greatest at about 0.37 of the
        // length, because 0.37 to the power 0.7 is one half.
        const double half = length * 0.22 * std::pow(std::sin(Pi * std::pow(a, 0.7)), 0.7);
        if (std::fabs(across) > half) {
            return c;
        }
        // Only 60% fin colour, so the body's pattern shines through.
        Colour f = mix(c, m_d.fin, 0.6);
        if (m_d.finRays) {
            f = scale(f, 1 - 0.12 * (0.5 + 0.5 * std::cos(2 * Pi * across / 1.6)));
        }
        if (std::fabs(across) > half - 0.9 || along > length - 0.9) {
            f = scale(f, 0.72);
        }
        return f;
    }

    Colour eye(double u, double v, Colour c) const {
        const double dx = px(u - m_eyeU);
        const double dy = py(v - m_eyeV);
        const double d = std::hypot(dx, dy);
        const double r = m_eyeRadius;
        // The tests run from outside to inside and each returns: skin, a dark rim of 0.6 pixel,
        // the glint, the pupil, then the iris.
        if (d > r + 0.6) {
            return c;
        }
        if (d > r) {
            return scale(c, 0.6);
        }
        // Tested before the pupil, which it partly covers; otherwise the glint would be lost
        // there. It sits up and towards the snout, with a least size so that small eyes still get
        // one.
        if (std::hypot(dx - 0.3 * r, dy + 0.3 * r) < std::max(0.55, 0.28 * r)) {
            return rgb(255, 255, 255);
        }
        if (d < 0.58 * r) {
            return rgb(6, 6, 10);
        }
        return mix(m_d.iris, scale(m_d.iris, 0.55), smoothstep(0.6, 1.0, d / r));
    }

    Colour fin(double u, double v, const FishShape::Hit& hit) const {
        // The root starts out closer to the body's side colour, so the fin does not look cut off
        // where it meets the body.
        Colour c = mix(mix(m_d.side, m_d.fin, 0.6), m_d.fin, smoothstep(0.0, 0.5, hit.height));
        c = mix(c, m_d.finEdge, smoothstep(0.72, 1.0, hit.height));
        if (m_d.finRays) {
            double phase = 0;
            if (hit.kind == Region::Tail) {
                // Rays are 2.2 pixels apart at the tip. As across is a share of the tail's height
                // at each place, they draw together towards the root like a fan.
                phase = hit.across * m_d.tailSpread * m_shape.pixelsPerV() / 2.2;
            } else {
                // Reached only for FinPart, so hit.fin is set here. Below, the tail has none,
                // hence the test before reading spiny.
                phase = (hit.along * (hit.fin->end - hit.fin->start)) * m_shape.pixelsPerU() / 2.4;
            }
            const double ray = 0.5 + 0.5 * std::cos(2 * Pi * phase);
            c = scale(c, 1 - (hit.fin && hit.fin->spiny ? 0.28 : 0.14) * ray * hit.height);
        }
        // Carries the body's bands on into the fins on top.
        if (hit.kind == Region::FinPart && hit.fin->onTop) {
            c = bands(u, v, c);
        }
        return c;
    }

    const FishDesign& m_d;
    const FishShape& m_shape;
    double m_eyeU = 0;
    double m_eyeV = 0;
    double m_eyeRadius = 2;
};

} // namespace

// Works in two passes: the first samples the shape and fills mask and colours, the second needs
// the finished mask to find the outline.
Sprite FishPainter::paint(const FishDesign& design, int width, int height) {
    const FishShape shape(design, width, height);
    const Shader shader(design, shape);
    Sprite sprite(width, height);
    constexpr int Samples = 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int inside = 0;
            Colour sum;
            for (int j = 0; j < Samples; ++j) {
                for (int i = 0; i < Samples; ++i) {
                    // The samples lie at 1/6, 3/6 and 5/6 of the pixel in each direction.
                    const double u = shape.uAt(x + (i + 0.5) / Samples);
                    const double v = shape.vAt(y + (j + 0.5) / Samples);
                    const FishShape::Hit hit = shape.region(u, v);
                    if (hit.kind == Region::None) {
                        continue;
                    }
                    const Colour c = shader.colour(u, v, hit);
                    sum = {sum.red + c.red, sum.green + c.green, sum.blue + c.blue};
                    ++inside;
                }
            }
            // The mask has one bit per pixel, so a pixel is either wholly body or not at all.
            if (inside * 2 > Samples * Samples) {
                // Reached with at least 5 of the 9 samples on the fish, as 4 * 2 = 8 does not
                // exceed 9.
                sprite.opaque[size_t(y) * width + x] = 1;
                // Divides by the samples that hit and not by all nine, so empty ones do not darken
                // the border pixels.
                sprite.at(x, y) = scale(sum, 1.0 / inside);
            }
        }
    }
    // A darker rim gives the outline definition against any background.
    const Colour rim = scale(design.back, 0.35);
    Sprite out = sprite;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!sprite.isOpaque(x, y)) {
                continue;
            }
            // The border tests come first, so the neighbour lookups are not made with coordinates
            // outside the sprite. Only the four direct neighbours count; a gap at a corner makes
            // no rim.
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1 ||
                              !sprite.isOpaque(x - 1, y) || !sprite.isOpaque(x + 1, y) ||
                              !sprite.isOpaque(x, y - 1) || !sprite.isOpaque(x, y + 1);
            if (edge) {
                out.at(x, y) = mix(sprite.at(x, y), rim, 0.55);
            }
        }
    }
    return out;
}
