#include "platform/runtime/Random.h"
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override { runtime::ResetRandom(); }
    void TearDown() override {
        runtime::SetClockForTesting({});
        runtime::ResetRandom();
    }
    static std::vector<float> Draw(int count) {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back(runtime::Rnd());
        return values;
    }
};

TEST_F(RandomTest, StartSequenceIsFixed) {
    // States 0xB49EC3, 0x888E7A, 0x945B55, 0x4A20C4 over 2^24.
    const std::vector<float> expected = {11837123 / 16777216.0f, 8949370 / 16777216.0f,
                                         9722709 / 16777216.0f, 4858052 / 16777216.0f};
    EXPECT_EQ(Draw(4), expected);
    runtime::ResetRandom();
    EXPECT_EQ(Draw(4), expected);
}

TEST_F(RandomTest, DrawsStayInUnitRange) {
    // Every state of the 24-bit generator, the largest included, once per period.
    float lowest = 1, highest = 0;
    for (int i = 0; i < (1 << 24); ++i) {
        float r = runtime::Rnd();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(highest, 1.0f);
    EXPECT_EQ(highest, 16777215 / 16777216.0f);
}

TEST_F(RandomTest, RandomizeFollowsTheClock) {
    runtime::SetClockForTesting([] { return 43200.25f; });
    runtime::Randomize();
    // 43200.25f is 0x4728C040: (0x4728 ^ 0xC040) << 8, low byte 0x00 kept from 0x50000.
    std::vector<float> first = Draw(3);
    EXPECT_EQ(first[0], 0xCD66C3 / 16777216.0f);
    EXPECT_EQ(first[1], 0x5E367A / 16777216.0f);

    // Same clock, same state before: same draws, whatever came in between.
    runtime::ResetRandom();
    Draw(5);
    runtime::ResetRandom();
    runtime::Randomize();
    EXPECT_EQ(Draw(3), first);

    runtime::ResetRandom();
    runtime::SetClockForTesting([] { return 43200.5f; });
    runtime::Randomize();
    EXPECT_NE(Draw(3), first);
}

TEST_F(RandomTest, RandomizeKeepsTheLowByte) {
    runtime::SetClockForTesting([] { return 0.0f; });
    runtime::Rnd(); // state 0xB49EC3
    runtime::Randomize();
    // State 0x0000C3 now.
    EXPECT_EQ(runtime::Rnd(), ((0xC3u * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu) / 16777216.0f);
}

} // namespace
