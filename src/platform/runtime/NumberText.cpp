/*
 * Formats 32-bit whole numbers as decimal text through std::to_string, which adds no digit
 * grouping.
 */
#include "platform/runtime/NumberText.h"

namespace runtime {

std::string NumberTextWithSign(int32_t value) {
    std::string text = std::to_string(value);
    return value < 0 ? text : " " + text;
}

std::string NumberText(int32_t value) {
    return std::to_string(value);
}

} // namespace runtime
