#pragma once
// The code page at the toolkit's boundary, for the layer's own files: a QString holds UTF-16.
#include <QString>

#include <string>
#include <string_view>

namespace runtime::detail {

// A character outside the code page becomes "?".
std::string FromQString(const QString& text);
QString ToQString(std::string_view text);

} // namespace runtime::detail
