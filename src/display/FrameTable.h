#pragma once
#include <cstdint>

// Where each sprite frame is cut from the sheets (one rectangle serves the sprite sheet and
// its mask): FrameRect[1..4][f] = left, top, width, height of frame f. Frames 1-8 swim
// right, 9-16 are mirrored designs swimming left, 17-19 are bubbles. Index 0 is unused.
inline constexpr int FrameFields = 5;
inline constexpr int FrameCount = 20;
extern int16_t FrameRect[FrameFields][FrameCount];

// The scene the actors move in, in pixels; the actors' positions are scene pixels.
inline constexpr int16_t SceneWidth = 640;
inline constexpr int16_t SceneHeight = 480;

// The actor slot table, slots 0 to 40 (slot 0 is never used). ActorState is 0 for a free
// slot, 1 for a glisk, 2 for a bubble; a free slot's other columns are stale.
inline constexpr int SlotCount = 41;
// A run visits slots 1 to SlotsInPlay. Bubbles spawn only above GliskSlots, always beside a
// glisk in slots 1 to GliskSlots.
inline constexpr int16_t SlotsInPlay = 28;
inline constexpr int16_t GliskSlots = 10;
extern int16_t ActorX[SlotCount];
extern int16_t ActorY[SlotCount];
extern int16_t ActorDX[SlotCount];
extern int16_t ActorDY[SlotCount];
extern int16_t ActorState[SlotCount];
extern int16_t ActorFrame[SlotCount];

// Puts the rectangles of the 19 frames into FrameRect.
void LoadFrameTable();

// Every entry of the frame table and of the slot table back to 0 (tests).
void ResetFrameTable();
