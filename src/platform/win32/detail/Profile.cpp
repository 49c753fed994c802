#include "platform/win32/detail/Profile.h"
#include "platform/runtime/Blanks.h"
#include "platform/runtime/CodePage.h"

#include <cstring>

namespace win32::detail {

namespace {

using runtime::TrimBlanks;

// One line of a profile file: its text runs from start to contentEnd, its own line end (CR LF,
// LF, a lone CR, or nothing on an unended last line) from contentEnd to end.
struct Line {
    size_t start = 0;
    size_t contentEnd = 0;
    size_t end = 0;
};

enum class LineKind { Other, Section, Key };

// What a line means to the profile: a section header, a key with its value, or anything else
// (blank lines, comments, text without "=") that reading skips and writing keeps.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

// Section and key names compare without regard to case, in the system code page.
bool SameName(std::string_view a, std::string_view b) {
    return runtime::SameTextIgnoringCase(a, b);
}

// The line that starts at `position`; its end is where the next one starts.
Line LineAt(std::string_view text, size_t position) {
    Line line;
    line.start = position;
    // The C library's search: much quicker than a loop when every comparison is traced
    // (fuzzing).
    size_t length = text.size() - position;
    if (const void* feed = std::memchr(text.data() + position, '\n', length))
        length = size_t(static_cast<const char*>(feed) - (text.data() + position));
    if (const void* ret = std::memchr(text.data() + position, '\r', length))
        length = size_t(static_cast<const char*>(ret) - (text.data() + position));
    position += length;
    line.contentEnd = position;
    if (position < text.size() && text[position] == '\r')
        ++position;
    if (position < text.size() && text[position] == '\n')
        ++position;
    line.end = position;
    return line;
}

ParsedLine ParseLine(std::string_view content) {
    ParsedLine parsed;
    const std::string_view text = TrimBlanks(content);
    if (text.empty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        // A header without its "]" still names a section: the rest of the line.
        std::string_view name = text.substr(1);
        name = name.substr(0, name.find(']'));
        parsed.kind = LineKind::Section;
        parsed.name = TrimBlanks(name);
        return parsed;
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = TrimBlanks(text.substr(0, equals));
    parsed.value = TrimBlanks(text.substr(equals + 1));
    return parsed;
}

std::string_view LineText(std::string_view text, const Line& line) {
    return text.substr(line.start, line.contentEnd - line.start);
}

// Where a section and one of its keys lie in the text, found in one pass that keeps no list
// of lines. Only the first of duplicate sections and the first of duplicate keys count.
struct Location {
    std::optional<Line> section;
    std::optional<Line> key;
    std::optional<Line> lastInSection; // the section's last line that is not blank
    std::string_view keyName;
    std::string_view value;
};

Location Find(std::string_view text, std::string_view section, std::string_view key) {
    Location location;
    for (size_t position = 0; position < text.size();) {
        const Line line = LineAt(text, position);
        position = line.end;
        const std::string_view content = LineText(text, line);
        const ParsedLine parsed = ParseLine(content);
        if (!location.section) {
            if (parsed.kind == LineKind::Section && SameName(parsed.name, section))
                location.section = location.lastInSection = line;
            continue;
        }
        if (parsed.kind == LineKind::Section)
            break;
        if (!TrimBlanks(content).empty())
            location.lastInSection = line;
        if (parsed.kind == LineKind::Key && !location.key && SameName(parsed.name, key)) {
            location.key = line;
            location.keyName = parsed.name;
            location.value = parsed.value;
        }
    }
    return location;
}

bool Writable(std::string_view section, std::string_view key, const char* value) {
    auto hasLineEnd = [](std::string_view text) {
        return text.find_first_of("\r\n") != std::string_view::npos;
    };
    if (hasLineEnd(section) || hasLineEnd(key) || (value && hasLineEnd(value)))
        return false;
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos)
        return false;
    return key.empty() || (key.front() != ';' && key.front() != '[');
}

} // namespace

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
    const Location location = Find(text, TrimBlanks(section), TrimBlanks(key));
    if (!location.key)
        return std::nullopt;
    std::string_view result = location.value;
    if (result.size() >= 2 && (result.front() == '"' || result.front() == '\'') &&
        result.back() == result.front())
        result = result.substr(1, result.size() - 2);
    return result;
}

// Only the line of the key changes (or is added, or removed for a null value). An added key
// goes after the last non-blank line of its section; an added section goes at the end of the
// text. Lines written end in CR LF.
std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section,
                                           std::string_view key, const char* value) {
    const std::string_view sectionName = TrimBlanks(section);
    const std::string_view keyName = TrimBlanks(key);
    if (!Writable(sectionName, keyName, value))
        return std::nullopt;

    const Location location = Find(text, sectionName, keyName);
    std::string updated;
    if (location.key) {
        const Line& line = *location.key;
        updated.append(text.substr(0, line.start));
        if (value)
            updated.append(location.keyName).append("=").append(value).append("\r\n");
        updated.append(text.substr(line.end));
    } else if (!value) {
        updated = text; // nothing to remove
    } else if (location.section) {
        const Line& line = *location.lastInSection;
        updated.append(text.substr(0, line.end));
        if (line.end == line.contentEnd)
            updated.append("\r\n"); // the unended last line of the file
        updated.append(keyName).append("=").append(value).append("\r\n");
        updated.append(text.substr(line.end));
    } else {
        updated = text;
        if (!updated.empty() && updated.back() != '\n' && updated.back() != '\r')
            updated.append("\r\n");
        updated.append("[").append(sectionName).append("]\r\n");
        updated.append(keyName).append("=").append(value).append("\r\n");
    }
    return updated;
}

std::filesystem::path SaveTemporaryPath(const std::filesystem::path& profile) {
    return profile.parent_path() / ("." + profile.filename().string() + ".glisk-save");
}

} // namespace win32::detail
