#pragma once
#include <string>
#include <string_view>

namespace runtime {

// The bare name of the first file matching a Windows path whose last component may hold
// "*" and "?" (matched case-insensitively), or the empty text.
std::string Dir(std::string_view windowsPattern);

} // namespace runtime
