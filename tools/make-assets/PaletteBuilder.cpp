/*
 * Reduces a weighted set of colours to a table of 256 and looks colours up in it. The build takes
 * the distinct colours that are not fixed, splits them into boxes, averages each box by use and
 * then refines those averages against the full list. Fixed colours go straight into the table and
 * have no influence on the averages. Lookup is separate: it works on a finished table and uses its
 * own weighted distance, while the refinement uses a plain one.
 */
#include "PaletteBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Entry {
    int channel[3];
    uint32_t count;
};

struct Box {
    std::vector<Entry> entries;
    uint64_t weight = 0;
    int longestAxis = 0;
    int range = 0;

    // Must run after every change to entries, because the choice of box, the cut and the averages
    // rely on weight, range and longestAxis.
    void measure() {
        int low[3] = {255, 255, 255};
        int high[3] = {0, 0, 0};
        weight = 0;
        for (const Entry& e : entries) {
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], e.channel[c]);
                high[c] = std::max(high[c], e.channel[c]);
            }
            weight += e.count;
        }
        // Starting below zero lets even a single colour, whose range is 0, set the axis. On a tie
        // the earlier channel wins, red before green before blue.
        range = -1;
        for (int c = 0; c < 3; ++c) {
            if (high[c] - low[c] > range) {
                range = high[c] - low[c];
                longestAxis = c;
            }
        }
    }
};

// The largest result is 9 * 255 * 255 = 585225, which fits an int.
int distance(const Rgb8& a, const int b[3]) {
    const int dr = a.red - b[0];
    const int dg = a.green - b[1];
    const int db = a.blue - b[2];
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

} // namespace

std::array<Rgb8, 256> PaletteBuilder::build() const {
    std::vector<Entry> all;
    for (const auto& [k, count] : m_counts) {
        const uint32_t colourKey = k;
        // A fixed colour already has an exact entry, so a second one would waste space.
        if (std::find_if(m_fixed.begin(), m_fixed.end(), [colourKey](const Rgb8& c) {
                return key(c) == colourKey;
            }) != m_fixed.end()) {
            continue;
        }
        all.push_back({{int(k >> 16), int((k >> 8) & 0xFF), int(k & 0xFF)}, count});
    }
    std::vector<Box> boxes;
    if (!all.empty()) {
        // The box gets a copy, since the k-means rounds go through the full list again.
        boxes.push_back({all});
        boxes.back().measure();
    }
    // Split the box whose colours spread most (range weighted by use) until the free entries
    // are used up.
    const size_t free = 254 - m_fixed.size();
    while (boxes.size() < free) {
        size_t best = boxes.size();
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].entries.size() < 2) {
                continue;
            }
            // The square root tempers the weight: range 100 with weight 4 scores 200, range 30
            // with weight 100 scores 300 and is split first.
            const double score = double(boxes[i].range) * std::sqrt(double(boxes[i].weight));
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        // No box holds two colours any more, so each colour has its own entry and the rest of the
        // table is left over.
        if (best == boxes.size()) {
            break;
        }
        Box& box = boxes[best];
        const int axis = box.longestAxis;
        std::sort(box.entries.begin(), box.entries.end(), [axis](const Entry& a, const Entry& b) {
            return a.channel[axis] < b.channel[axis];
        });
        // Finds the weighted median while keeping at least one colour on either side. Counts 5, 1,
        // 1, 1 cut after the first colour; counts 1, 1, 1, 5 run to the loop's limit and cut
        // before the last.
        uint64_t half = 0;
        size_t cut = 1;
        for (; cut < box.entries.size() - 1; ++cut) {
            half += box.entries[cut - 1].count;
            if (half * 2 >= box.weight) {
                break;
            }
        }
        Box upper{std::vector<Entry>(box.entries.begin() + long(cut), box.entries.end())};
        box.entries.resize(cut);
        box.measure();
        upper.measure();
        // Comes last because growing the vector can move its elements and leave the reference box
        // dangling.
        boxes.push_back(std::move(upper));
    }

    std::vector<std::array<double, 3>> centres;
    for (const Box& box : boxes) {
        std::array<double, 3> sum{};
        for (const Entry& e : box.entries) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += double(e.channel[c]) * e.count;
            }
        }
        for (double& s : sum) {
            s /= double(box.weight);
        }
        centres.push_back(sum);
    }
    // A few rounds of k-means move each entry to the middle of the colours it stands for.
    for (int round = 0; round < 4; ++round) {
        // Slots 0 to 2 hold the channel sums weighted by use, slot 3 the total weight.
        std::vector<std::array<double, 4>> sums(centres.size(), {0, 0, 0, 0});
        for (const Entry& e : all) {
            size_t best = 0;
            double bestDistance = std::numeric_limits<double>::max();
            for (size_t i = 0; i < centres.size(); ++i) {
                double d = 0;
                for (int c = 0; c < 3; ++c) {
                    d += (e.channel[c] - centres[i][c]) * (e.channel[c] - centres[i][c]);
                }
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            for (int c = 0; c < 3; ++c) {
                sums[best][c] += double(e.channel[c]) * e.count;
            }
            sums[best][3] += e.count;
        }
        for (size_t i = 0; i < centres.size(); ++i) {
            // A centre that attracted no colour stays where it was, which also avoids dividing by
            // zero.
            if (sums[i][3] > 0) {
                for (int c = 0; c < 3; ++c) {
                    centres[i][c] = sums[i][c] / sums[i][3];
                }
            }
        }
    }

    std::array<Rgb8, 256> palette{};
    palette[255] = {255, 255, 255};
    for (size_t i = 0; i < m_fixed.size(); ++i) {
        palette[i + 1] = m_fixed[i];
    }
    for (size_t i = 0; i < centres.size(); ++i) {
        palette[i + 1 + m_fixed.size()] = {toByte(centres[i][0] / 255.0),
                                           toByte(centres[i][1] / 255.0),
                                           toByte(centres[i][2] / 255.0)};
    }
    // Unused entries stay black.
    return palette;
}

uint8_t PaletteBuilder::nearest(const std::array<Rgb8, 256>& palette, const Rgb8& colour) {
    const int target[3] = {colour.red, colour.green, colour.blue};
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < 256; ++i) {
        const int d = distance(palette[size_t(i)], target);
        // The strict comparison keeps the lowest index on a tie, so black gives entry 0 even when
        // unused entries are black too.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}
