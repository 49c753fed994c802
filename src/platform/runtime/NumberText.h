#pragma once
#include <cstdint>
#include <string>

namespace runtime {

// The decimal text with one blank before a non-negative number and a minus sign before a
// negative one: " 5", " 0", "-1".
std::string NumberTextWithSign(int32_t value);

// The decimal text with no blank: "5", "0", "-32768".
std::string NumberText(int32_t value);

} // namespace runtime
