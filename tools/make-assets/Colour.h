/*
 * Mixes and scales colours as doubles and turns them into bytes only at the end, so painting in
 * many layers adds no rounding to 8 bits. Nothing is clamped before toByte.
 */
#pragma once

#include <algorithm>
#include <cstdint>

// A colour with components in 0..1 while drawing; quantised to 8 bits per component at the end.
struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

inline Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t};
}

inline Colour scale(const Colour& c, double factor) {
    return {c.red * factor, c.green * factor, c.blue * factor};
}

inline Colour rgb(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0};
}

struct Rgb8 {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb8&) const = default;
};

inline uint8_t toByte(double v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

inline Rgb8 toRgb8(const Colour& c) {
    return {toByte(c.red), toByte(c.green), toByte(c.blue)};
}
