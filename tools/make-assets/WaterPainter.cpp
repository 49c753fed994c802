#include "WaterPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// A small fixed generator, so that the artwork is the same on every run.
class Random {
  public:
    explicit Random(uint32_t seed) : m_state(seed) {}
    double next() {
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 24);
    }

  private:
    uint32_t m_state;
};

// Cell noise on the torus of the tile: one jittered point per cell. The lines of light lie where
// the nearest and second-nearest points are about equally far.
class CellLayer {
  public:
    CellLayer(int across, int down, uint32_t seed) {
        Random random(seed);
        const double cellWidth = double(WaterPainter::TileWidth) / across;
        const double cellHeight = double(WaterPainter::TileHeight) / down;
        for (int j = 0; j < down; ++j) {
            for (int i = 0; i < across; ++i) {
                m_x.push_back((i + 0.15 + 0.7 * random.next()) * cellWidth);
                m_y.push_back((j + 0.15 + 0.7 * random.next()) * cellHeight);
            }
        }
    }

    // Distance between the nearest and the second-nearest point.
    double edge(double x, double y) const {
        double first = 1e9;
        double second = 1e9;
        for (size_t k = 0; k < m_x.size(); ++k) {
            double dx = std::fabs(x - m_x[k]);
            double dy = std::fabs(y - m_y[k]);
            dx = std::min(dx, WaterPainter::TileWidth - dx);
            dy = std::min(dy, WaterPainter::TileHeight - dy);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < first) {
                second = first;
                first = d;
            } else if (d < second) {
                second = d;
            }
        }
        return second - first;
    }

  private:
    std::vector<double> m_x;
    std::vector<double> m_y;
};

double wrap(double v, double period) {
    v = std::fmod(v, period);
    return v < 0 ? v + period : v;
}

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

std::vector<Colour> WaterPainter::paintTile() {
    const CellLayer coarse(7, 3, 20240611u);
    const CellLayer fine(11, 5, 7771u);
    const Colour deep = rgb(4, 16, 46);
    const Colour ground = rgb(8, 30, 78);
    const Colour light = rgb(36, 100, 168);
    const Colour cyan = rgb(110, 212, 236);

    std::vector<Colour> tile;
    tile.reserve(TileWidth * TileHeight);
    for (int y = 0; y < TileHeight; ++y) {
        for (int x = 0; x < TileWidth; ++x) {
            const double u = TwoPi * x / TileWidth;
            const double v = TwoPi * y / TileHeight;
            // Periodic waviness bends the straight cell borders into the curves of caustics.
            const double warpX =
                5.0 * std::sin(2 * v + 1.3 * std::sin(u)) + 2.5 * std::sin(3 * u + v);
            const double warpY = 4.0 * std::sin(u + 0.7) + 2.0 * std::cos(2 * u - 3 * v);
            const double px = wrap(x + warpX, TileWidth);
            const double py = wrap(y + warpY, TileHeight);
            const double coarseEdge = coarse.edge(px, py);
            const double fineEdge = fine.edge(wrap(px + 9 * std::sin(v), TileWidth), py);
            // Brightness of the light varies slowly across the tile, as under a rippled surface.
            const double strength = 0.7 + 0.3 * std::sin(u + 2 * v + 0.5) * std::cos(2 * u - 0.3);
            const double a = (1 - smoothstep(0.0, 2.8, coarseEdge)) * strength;
            const double b = (1 - smoothstep(0.0, 2.0, fineEdge)) * (1.1 - strength);
            const double glow = 0.22 * std::exp(-coarseEdge / 5.0) * strength;
            // A slow periodic swell of the ground keeps the water from looking flat.
            const double swell = 0.5 + 0.25 * std::sin(u + 0.4) * std::sin(v + 1.1) +
                                 0.25 * std::sin(2 * u - v + 0.8);
            Colour c = mix(deep, ground, swell);
            c = mix(c, light, std::clamp(glow + 0.8 * a + 0.45 * b * (1 - a), 0.0, 1.0));
            c = mix(c, cyan, std::clamp(a * a * 0.9 + 0.6 * a * b, 0.0, 1.0) * 0.75);
            tile.push_back(c);
        }
    }
    return tile;
}
