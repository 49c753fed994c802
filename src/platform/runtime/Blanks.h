#pragma once
#include <string_view>

namespace runtime {

// The blanks that the settings-file and hive readers drop around names and values: space,
// tab, vertical tab and form feed. Line ends are never blanks: the readers split lines first.
bool IsBlank(char c);

std::string_view TrimBlanks(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);

} // namespace runtime
