// Feeds arbitrary bytes to the number parse. Besides running clean under the sanitizers, every
// result must be a number (never NaN), and a blank put in front must change nothing, since
// blanks are skipped wherever they stand.
#include "platform/runtime/NumberParse.h"
#include "platform/runtime/Rounding.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double value = runtime::Val(text);
    if (std::isnan(value))
        __builtin_trap();
    std::string padded = " " + std::string(text);
    double again = runtime::Val(padded);
    if (!(again == value))
        __builtin_trap();
    (void)runtime::RoundToInt16(value);
    (void)runtime::RoundToInt32Saturated(value);
    return 0;
}
