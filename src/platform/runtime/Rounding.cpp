#include "platform/runtime/Rounding.h"

#include <cmath>
#include <limits>

namespace runtime {

namespace {

template <typename Whole> std::optional<Whole> RoundToWidth(double value) {
    double rounded = RoundHalfEven(value);
    // NaN fails both comparisons, so it never fits.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Whole>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Whole>::max())))
        return std::nullopt;
    return static_cast<Whole>(rounded);
}

template <typename Whole> Whole RoundToWidthSaturated(double value) {
    if (std::isnan(value))
        return 0;
    double rounded = RoundHalfEven(value);
    if (rounded <= static_cast<double>(std::numeric_limits<Whole>::min()))
        return std::numeric_limits<Whole>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<Whole>::max()))
        return std::numeric_limits<Whole>::max();
    return static_cast<Whole>(rounded);
}

} // namespace

// Worked out from floor and the exact remainder rather than from the floating-point rounding
// mode, so that nothing else in the process can change the result.
double RoundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    double whole = std::floor(value);
    double fraction = value - whole; // exact for every finite double
    if (fraction > 0.5)
        return whole + 1.0;
    if (fraction < 0.5)
        return whole;
    return std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
}

std::optional<int16_t> RoundToInt16(double value) {
    return RoundToWidth<int16_t>(value);
}

std::optional<int32_t> RoundToInt32(double value) {
    return RoundToWidth<int32_t>(value);
}

int16_t RoundToInt16Saturated(double value) {
    return RoundToWidthSaturated<int16_t>(value);
}

int32_t RoundToInt32Saturated(double value) {
    return RoundToWidthSaturated<int32_t>(value);
}

} // namespace runtime
