#pragma once
#include <cstdint>
#include <optional>

namespace runtime {

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// The rounded value when it fits the width, else nothing (NaN never fits).
std::optional<int16_t> RoundToInt16(double value);
std::optional<int32_t> RoundToInt32(double value);

// The rounded value, held at the nearest end of the range when it does not fit (NaN gives 0).
int16_t RoundToInt16Saturated(double value);
int32_t RoundToInt32Saturated(double value);

} // namespace runtime
