// The profile text in memory: a few sections and keys are read, then a key taken from the input
// is written and read back, and every other key must read as before.
#include "platform/win32/detail/Profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using win32::detail::FindProfileValue;
using win32::detail::SetProfileValue;

constexpr std::string_view Section = "Screen Saver.Glisk! (c) Orvane Software";
const std::string_view Sections[] = {Section, "Other", "", "s"};
const std::string_view Keys[] = {"center", "gliskes", "Password", "ErrorTrace", "", "x"};

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// A value that reads back exactly as written: a C string (up to a NUL), no line end, no blank
// or quote at either end.
std::string ValueFrom(std::string_view bytes) {
    std::string value;
    bytes = bytes.substr(0, 40);
    for (char c : bytes.substr(0, bytes.find('\0')))
        if (c != '\r' && c != '\n')
            value.push_back(c);
    auto edge = [](char c) {
        return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '"' || c == '\'';
    };
    while (!value.empty() && edge(value.front()))
        value.erase(value.begin());
    while (!value.empty() && edge(value.back()))
        value.pop_back();
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the key written and another key to watch; the next 40 bytes give
    // the value; all of it is the file.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view key = Keys[data[0] % std::size(Keys)];
    const std::string_view otherSection = Sections[data[0] / 8 % std::size(Sections)];
    const std::string_view otherKey = Keys[data[0] / 32 % std::size(Keys)];
    const std::string value = ValueFrom(text.substr(1));
    const std::optional<std::string_view> otherBefore =
        FindProfileValue(text, otherSection, otherKey);

    // The program's keys and these values can always be written, and read back as written.
    const std::optional<std::string> written = SetProfileValue(text, Section, key, value.c_str());
    Check(written.has_value());
    Check(FindProfileValue(*written, Section, key) == std::optional<std::string_view>(value));
    // No other key changes: names are case-insensitive, and "" and "s" never equal the section.
    if (otherSection != Section || otherKey != key)
        Check(FindProfileValue(*written, otherSection, otherKey) == otherBefore);
    return 0;
}
