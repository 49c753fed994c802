// The frame table and the two spawn routines.
#include "SaverFixture.h"

#include <set>

namespace {

// Checks the global frame table and the two spawn calls by reading the actor arrays they fill. The
// table test marks every cell, loads the table and compares. The spawn tests load the form,
// prepare slots through PlaceActor or the clock, call newglisk or new_bubble and inspect the
// target slot. Position checks lean on the table's widths and heights, and the random checks on
// replaying the generator from the same reset and clock.
TEST(FrameTable, HoldsTheNineteenFramesAndWritesNothingElse) {
    struct Row {
        int frame;
        int16_t x, y, width, height;
    };
    const Row rows[] = {
        {1, 4, 4, 103, 48},      {2, 116, 5, 99, 45},     {3, 227, 2, 119, 58},
        {4, 362, 3, 116, 53},    {5, 3, 66, 141, 55},     {6, 155, 65, 108, 55},
        {7, 273, 63, 156, 58},   {8, 433, 63, 61, 36},    {9, 21, 130, 116, 53},
        {10, 154, 128, 118, 59}, {11, 284, 131, 100, 46}, {12, 392, 130, 103, 50},
        {13, 5, 188, 62, 38},    {14, 69, 190, 157, 59},  {15, 236, 190, 107, 57},
        {16, 355, 195, 142, 53}, {17, 460, 107, 4, 4},    {18, 467, 106, 6, 5},
        {19, 476, 106, 6, 6},
    };
    // The marker 0x7777 (30583) is larger than any expected value, so a cell that the load skips
    // cannot pass by chance, and one it should not touch shows a change.
    for (auto& field : FrameRect)
        for (auto& value : field)
            value = 0x7777;
    LoadFrameTable();
    for (const Row& row : rows) {
        SCOPED_TRACE("frame " + std::to_string(row.frame));
        EXPECT_EQ(FrameRect[1][row.frame], row.x);
        EXPECT_EQ(FrameRect[2][row.frame], row.y);
        EXPECT_EQ(FrameRect[3][row.frame], row.width);
        EXPECT_EQ(FrameRect[4][row.frame], row.height);
        EXPECT_EQ(FrameRect[0][row.frame], 0x7777) << "field 0 is never written";
    }
    for (int k = 0; k < FrameFields; ++k)
        EXPECT_EQ(FrameRect[k][0], 0x7777) << "frame 0 is never written, field " << k;
    // Field 0 and frame 0 still hold the marker here, and the table is global, so it is reset
    // before other tests use it.
    ResetFrameTable();
}

using Spawn = SaverFixture;

// Over many clock seeds: every glisk faces its way of travel and starts where it should.
TEST_F(Spawn, GliskFacesItsDirectionAndStartsOffTheScene) {
    saver& form = LoadSaver();
    std::set<int> steps, frames, verticals;
    for (int seed = 0; seed < 2000; ++seed) {
        // The clock runs from 0 to about 74582.7 in steps of 37.31, giving each pass its own
        // value.
        m_clock = static_cast<float>(seed) * 37.31f;
        ActorState[5] = 2; // a live slot is replaced completely
        form.newglisk(5);
        SCOPED_TRACE("clock " + std::to_string(m_clock));
        // ASSERT stops at the first bad clock value instead of reporting up to 2000 failures.
        ASSERT_EQ(ActorState[5], 1);
        ASSERT_NE(ActorDX[5], 0);
        ASSERT_GE(ActorDX[5], -4);
        ASSERT_LE(ActorDX[5], 4);
        if (ActorDX[5] > 0) {
            // The widest right-facing frame, 7, is 156 wide: -250 + 156 = -94, still left of the
            // scene.
            ASSERT_EQ(ActorX[5], -250);
            ASSERT_GE(ActorFrame[5], 1);
            ASSERT_LE(ActorFrame[5], 8);
        } else {
            ASSERT_EQ(ActorX[5], 640);
            ASSERT_GE(ActorFrame[5], 9);
            ASSERT_LE(ActorFrame[5], 16);
        }
        // The tallest glisk frame is 59 high, so the lowest start ends at 400 + 59 = 459, inside
        // the 480 rows.
        ASSERT_GE(ActorY[5], 1);
        ASSERT_LE(ActorY[5], 400);
        ASSERT_GE(ActorDY[5], -1);
        ASSERT_LE(ActorDY[5], 1);
        steps.insert(ActorDX[5]);
        frames.insert(ActorFrame[5]);
        verticals.insert(ActorDY[5]);
    }
    // The loop has already confined steps to -4..4 without 0, so eight distinct values means each
    // one occurred.
    EXPECT_EQ(steps.size(), 8u) << "every speed of -4..-1, 1..4 occurs";
    EXPECT_EQ(frames.size(), 16u) << "every design occurs";
    EXPECT_EQ(verticals.size(), 3u);
}

// new_bubble reseeds and then draws once for an empty source and three times for a live one;
// the slot is left as it was when the source is empty.
TEST_F(Spawn, BubbleDrawsAfterItsReseed) {
    saver& form = LoadSaver();
    struct Row {
        const char* name;
        bool sourcesLive;
        int draws;
    };
    const Row rows[] = {{"empty source", false, 1}, {"live source", true, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All ten source slots are alike, so the result does not depend on which one is picked.
        for (int j = 1; j <= 10; ++j)
            PlaceActor(j, row.sourcesLive ? 1 : 0, 4, 100, 100, 2, 0);
        // Distinct values make an overwritten or swapped field visible.
        PlaceActor(11, 0, 7, 11, 12, 13, 14);

        runtime::ResetRandom();
        form.new_bubble(11);
        const float after = runtime::Rnd();

        // Replays the seeding with the clock unmoved and skips the expected draws; the next number
        // matches only if new_bubble left the generator at that position.
        runtime::ResetRandom();
        runtime::Randomize();
        for (int n = 0; n < row.draws; ++n)
            runtime::Rnd();
        EXPECT_EQ(after, runtime::Rnd());

        if (!row.sourcesLive) {
            EXPECT_EQ(ActorState[11], 0);
            EXPECT_EQ(ActorFrame[11], 7);
            EXPECT_EQ(ActorX[11], 11);
            EXPECT_EQ(ActorY[11], 12);
            EXPECT_EQ(ActorDX[11], 13);
            EXPECT_EQ(ActorDY[11], 14);
        } else {
            EXPECT_EQ(ActorState[11], 2);
        }
    }
}

// The bubble starts at the glisk's front and vertical middle, rounded halves to even.
TEST_F(Spawn, BubbleStartsAtTheFrontOfItsGlisk) {
    saver& form = LoadSaver();
    struct Row {
        const char* name;
        int16_t frame, x, y, dx;
        int16_t expectX, expectY;
    };
    // Right movers add the frame width, left movers add 2, and y adds half the height: 50 + 116 =
    // 166, and 101 + 26.5 = 127.5 becomes 128. In the last row 32870 wraps to -32666.
    const Row rows[] = {
        {"height 53 at y 100 rounds down to even", 4, 50, 100, 2, 166, 126},
        {"height 53 at y 101 rounds up to even", 4, 50, 101, 2, 166, 128},
        {"height 48 at y 100", 1, 50, 100, 2, 153, 124},
        {"left mover starts two pixels into its head", 9, 640, 100, -3, 642, 126},
        {"front far left of the scene", 7, -250, 10, 1, -94, 39},
        {"sum wraps at 16 bits", 1, 32767, 0, 1, static_cast<int16_t>(32767 + 103), 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int j = 1; j <= 10; ++j)
            PlaceActor(j, 1, row.frame, row.x, row.y, row.dx, 1);
        // Emptied on each row, so the state 2 below must come from this call and not the previous
        // row.
        ActorState[20] = 0;
        form.new_bubble(20);
        EXPECT_EQ(ActorState[20], 2);
        EXPECT_EQ(ActorX[20], row.expectX);
        EXPECT_EQ(ActorY[20], row.expectY);
        // The source moves by dx and by 1 vertically, yet the bubble takes neither: it goes
        // straight up at 5 to 12 pixels.
        EXPECT_EQ(ActorDX[20], 0);
        EXPECT_GE(ActorDY[20], -12);
        EXPECT_LE(ActorDY[20], -5);
        EXPECT_GE(ActorFrame[20], 17);
        EXPECT_LE(ActorFrame[20], 19);
    }
}

} // namespace
