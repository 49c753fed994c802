#pragma once
#include <cstdint>
#include <string>

namespace runtime {

// " 5", " 0", "-1": a blank stands where the plus sign would (settings file, messages).
std::string NumberTextWithSign(int32_t value);

// "5", "0", "-32768": digits and minus sign only.
std::string NumberText(int32_t value);

} // namespace runtime
