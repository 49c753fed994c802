#pragma once
#include <cstdint>

// The sprite frame table: FrameRect[k][f] is field k of frame f, where field 1 is x, 2 is y,
// 3 the width and 4 the height of frame f's rectangle in the 500x260 sprite and mask sheets.
// Frames 1 to 8 are glisk facing right, 9 to 16 glisk facing left, 17 to 19 bubbles.
// Field 0 and frame 0 are never used.
inline constexpr int FrameFields = 5;
inline constexpr int FrameCount = 20;
extern int16_t FrameRect[FrameFields][FrameCount];

// The scene the actors move in, in pixels; the actors' positions are scene pixels.
inline constexpr int16_t SceneWidth = 640;
inline constexpr int16_t SceneHeight = 480;

// The actor slot table, slots 0 to 40 (slot 0 is never used). ActorState: 0 empty, 1 glisk,
// 2 bubble; the other columns mean something only while the slot is live.
inline constexpr int SlotCount = 41;
// A run visits slots 1 to SlotsInPlay. Bubbles spawn only above GliskSlots, each from the
// glisk of one of slots 1 to GliskSlots.
inline constexpr int16_t SlotsInPlay = 28;
inline constexpr int16_t GliskSlots = 10;
extern int16_t ActorX[SlotCount];
extern int16_t ActorY[SlotCount];
extern int16_t ActorDX[SlotCount];
extern int16_t ActorDY[SlotCount];
extern int16_t ActorState[SlotCount];
extern int16_t ActorFrame[SlotCount];

// Writes fields 1 to 4 of frames 1 to 19.
void LoadFrameTable();

// Every entry of the frame table and of the slot table back to 0 (tests).
void ResetFrameTable();
