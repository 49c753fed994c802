/*
 * Holds the sprite rectangles and the actor slots as plain global arrays. They start as zeros, so
 * LoadFrameTable must run before a frame's rectangle is used, and again after ResetFrameTable.
 */
#include "display/FrameTable.h"

#include <algorithm>
#include <iterator>

int16_t FrameRect[FrameFields][FrameCount];

int16_t ActorX[SlotCount];
int16_t ActorY[SlotCount];
int16_t ActorDX[SlotCount];
int16_t ActorDY[SlotCount];
int16_t ActorState[SlotCount];
int16_t ActorFrame[SlotCount];

namespace {

struct FrameValues {
    int16_t x, y, width, height;
};

// Frames 1 to 19 in order. A mirrored frame has its own rectangle, which may differ from its
// partner's by a pixel or two.
constexpr FrameValues Frames[FrameCount - 1] = {
    {4, 4, 103, 48},    {116, 5, 99, 45},    {227, 2, 119, 58},   {362, 3, 116, 53},
    {3, 66, 141, 55},   {155, 65, 108, 55},  {273, 63, 156, 58},  {433, 63, 61, 36},
    {21, 130, 116, 53}, {154, 128, 118, 59}, {284, 131, 100, 46}, {392, 130, 103, 50},
    {5, 188, 62, 38},   {69, 190, 157, 59},  {236, 190, 107, 57}, {355, 195, 142, 53},
    {460, 107, 4, 4},   {467, 106, 6, 5},    {476, 106, 6, 6},
};

} // namespace

// Frames counts from 0 but frame numbers from 1, so Frames[16] fills frame 17: left 460, top 107,
// 4 by 4. Raising FrameCount without adding a row would leave a rectangle of zeros.
void LoadFrameTable() {
    for (int f = 1; f < FrameCount; ++f) {
        const FrameValues& values = Frames[f - 1];
        FrameRect[1][f] = values.x;
        FrameRect[2][f] = values.y;
        FrameRect[3][f] = values.width;
        FrameRect[4][f] = values.height;
    }
}

void ResetFrameTable() {
    for (auto& field : FrameRect)
        std::fill(std::begin(field), std::end(field), int16_t{0});
    // The list holds bare pointers without lengths, so every column must have SlotCount entries.
    for (int16_t* column : {ActorX, ActorY, ActorDX, ActorDY, ActorState, ActorFrame})
        std::fill(column, column + SlotCount, int16_t{0});
}
