/*
 * Checks how doubles become whole numbers and how whole numbers become text. Rounding takes a half
 * to the even neighbour; the conversions to 16 and 32 bits are then judged on the rounded value,
 * once in a form that gives nothing when it does not fit and once in a form that clamps to the
 * nearest limit. The text part covers the two spellings of a number, with and without a place kept
 * for the sign.
 */
#include "platform/runtime/Rounding.h"
#include "platform/runtime/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN compares unequal to everything, itself included, so it can be an input in the tables but not
// an expected double.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The neighbours of a half guard against rounding by adding 0.5: 0.49999999999999994 + 0.5 already
// gives 1.0 in double arithmetic, while the right answer is 0.
TEST(RoundHalfEven, HalvesGoToEven) {
    const struct {
        const char* name;
        double value;
        double expected;
    } cases[] = {
        {"0.5", 0.5, 0},
        {"1.5", 1.5, 2},
        {"2.5", 2.5, 2},
        {"3.5", 3.5, 4},
        {"12.5", 12.5, 12},
        {"13.5", 13.5, 14},
        {"-0.5", -0.5, 0},
        {"-1.5", -1.5, -2},
        {"-2.5", -2.5, -2},
        {"-3.5", -3.5, -4},
        {"just below half", 2.4999999999999996, 2},
        {"just above half", 2.5000000000000004, 3},
        {"just above minus half", -0.49999999999999994, 0},
        {"just below minus half", -0.5000000000000001, -1},
        {"2.6", 2.6, 3},
        {"-2.6", -2.6, -3},
        {"whole", 7, 7},
        {"large", 9007199254740993.0, 9007199254740993.0},
        {"infinity", Inf, Inf},
    };
    for (const auto& row : cases)
        EXPECT_EQ(runtime::RoundHalfEven(row.value), row.expected) << row.name;
    // Checked apart from the table because EXPECT_EQ would fail on NaN even when the result is
    // right.
    EXPECT_TRUE(std::isnan(runtime::RoundHalfEven(NaN)));
}

// The range check follows the rounding. 32767.5 lies between 32767 and the even 32768, so it goes
// up and out of 16 bits; -32768.5 goes to the even -32768 and still fits. The saturated forms
// clamp what does not fit and turn NaN into 0.
TEST(RoundToWidth, FitsOrNothing) {
    const struct {
        const char* name;
        double value;
        std::optional<int16_t> as16;
        std::optional<int32_t> as32;
        int16_t saturated16;
        int32_t saturated32;
    } cases[] = {
        {"2.5", 2.5, 2, 2, 2, 2},
        {"-2.5", -2.5, -2, -2, -2, -2},
        {"16-bit top", 32767.4, 32767, 32767, 32767, 32767},
        {"16-bit top half rounds up out", 32767.5, std::nullopt, 32768, 32767, 32768},
        {"16-bit bottom half stays in", -32768.5, -32768, -32768, -32768, -32768},
        {"below 16-bit", -32769, std::nullopt, -32769, -32768, -32769},
        {"32-bit top", 2147483647.0, std::nullopt, 2147483647, 32767, 2147483647},
        {"above 32-bit", 2147483647.5, std::nullopt, std::nullopt, 32767, 2147483647},
        {"32-bit bottom", -2147483648.5, std::nullopt, -2147483648, -32768, -2147483648},
        {"below 32-bit", -2147483649.0, std::nullopt, std::nullopt, -32768, -2147483648},
        {"infinity", Inf, std::nullopt, std::nullopt, 32767, 2147483647},
        {"minus infinity", -Inf, std::nullopt, std::nullopt, -32768, -2147483648},
        {"NaN", NaN, std::nullopt, std::nullopt, 0, 0},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(runtime::RoundToInt16(row.value), row.as16) << row.name;
        EXPECT_EQ(runtime::RoundToInt32(row.value), row.as32) << row.name;
        EXPECT_EQ(runtime::RoundToInt16Saturated(row.value), row.saturated16) << row.name;
        EXPECT_EQ(runtime::RoundToInt32Saturated(row.value), row.saturated32) << row.name;
    }
}

// NumberTextWithSign puts a blank where a minus would stand, so 5 gives " 5" and -1 gives "-1".
// INT32_MIN is a row because its positive counterpart does not fit in int32_t.
TEST(NumberText, BothForms) {
    const struct {
        int32_t value;
        const char* withSign;
        const char* plain;
    } cases[] = {
        {5, " 5", "5"},
        {0, " 0", "0"},
        {-1, "-1", "-1"},
        {10, " 10", "10"},
        {-32768, "-32768", "-32768"},
        {INT32_MIN, "-2147483648", "-2147483648"},
        {INT32_MAX, " 2147483647", "2147483647"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(runtime::NumberTextWithSign(row.value), row.withSign) << row.value;
        EXPECT_EQ(runtime::NumberText(row.value), row.plain) << row.value;
    }
}

} // namespace
