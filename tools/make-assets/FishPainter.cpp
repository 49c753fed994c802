#include "FishPainter.h"

#include <cmath>

Sprite FishPainter::paint(const FishDesign& design, int width, int height) {
    Sprite sprite(width, height);
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x - cx) / (cx - 1);
            const double dy = (y - cy) / (cy - 1);
            if (dx * dx + dy * dy <= 1.0 || (dx < -0.6 && std::fabs(dy) < (-dx - 0.6) * 2.4)) {
                sprite.opaque[size_t(y) * width + x] = 1;
                sprite.at(x, y) = mix(design.back, design.belly, (dy + 1) / 2);
            }
        }
    }
    return sprite;
}
