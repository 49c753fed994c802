#include "platform/win32/detail/Hive.h"
#include "platform/runtime/Blanks.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/NumberParse.h"

#include <cstring>
#include <optional>

namespace win32::detail {

namespace {

using runtime::TrimBlanks;

constexpr DWORD RegSz = 1;
constexpr DWORD RegBinary = 3;
constexpr DWORD RegDword = 4;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t index = 0; index < prefix.size(); ++index)
        if ((text[index] | 0x20) != (prefix[index] | 0x20))
            return false;
    return true;
}

// 1 to `maxDigits` hexadecimal digits and nothing else.
std::optional<uint32_t> ParseHex(std::string_view text, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        const int digit = runtime::HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

// A quoted text starting at text[position] == '"', with \\ and \" escapes; position ends after
// the closing quote. Nothing when the quote is never closed.
std::optional<std::string> ParseQuoted(std::string_view text, size_t& position) {
    std::string result;
    for (++position; position < text.size();) {
        // Plain characters up to the next quote or backslash go in one step.
        const char* begin = text.data() + position;
        size_t run = text.size() - position;
        if (const void* quote = std::memchr(begin, '"', run))
            run = size_t(static_cast<const char*>(quote) - begin);
        if (const void* escape = std::memchr(begin, '\\', run))
            run = size_t(static_cast<const char*>(escape) - begin);
        result.append(begin, run);
        position += run;
        if (position >= text.size())
            break;
        if (text[position] == '"') {
            ++position;
            return result;
        }
        if (position + 1 < text.size() && (text[position + 1] == '\\' || text[position + 1] == '"'))
            ++position;
        result.push_back(text[position++]);
    }
    return std::nullopt;
}

// A comma-separated list of two-digit hexadecimal bytes; a trailing comma is allowed.
std::optional<std::vector<BYTE>> ParseByteList(std::string_view text) {
    std::vector<BYTE> bytes;
    text = TrimBlanks(text);
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::optional<uint32_t> byte = ParseHex(TrimBlanks(text.substr(0, comma)), 2);
        if (!byte)
            return std::nullopt;
        bytes.push_back(BYTE(*byte));
        if (comma == std::string_view::npos)
            break;
        text = TrimBlanks(text.substr(comma + 1));
    }
    return bytes;
}

// The data after "=": "text", dword:XXXXXXXX, hex:.. (REG_BINARY) or hex(N):.. (type N).
std::optional<HiveValue> ParseData(std::string_view data) {
    HiveValue value;
    if (!data.empty() && data.front() == '"') {
        size_t position = 0;
        std::optional<std::string> text = ParseQuoted(data, position);
        if (!text || !TrimBlanks(data.substr(position)).empty())
            return std::nullopt;
        value.type = RegSz;
        value.data.assign(text->begin(), text->end());
        value.data.push_back(0);
        return value;
    }
    if (StartsWithNoCase(data, "dword:")) {
        const std::optional<uint32_t> number = ParseHex(TrimBlanks(data.substr(6)), 8);
        if (!number)
            return std::nullopt;
        value.type = RegDword;
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(BYTE(*number >> shift));
        return value;
    }
    if (StartsWithNoCase(data, "hex:")) {
        value.type = RegBinary;
        data.remove_prefix(4);
    } else if (StartsWithNoCase(data, "hex(")) {
        const size_t close = data.find("):");
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::optional<uint32_t> type = ParseHex(data.substr(4, close - 4), 8);
        if (!type)
            return std::nullopt;
        value.type = *type;
        data.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    std::optional<std::vector<BYTE>> bytes = ParseByteList(data);
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

// A key header's path below HKEY_CURRENT_USER, upper-cased; nothing for another root, a
// removal ("[-...]") or an empty component.
std::optional<std::string> ParseKeyPath(std::string_view path) {
    constexpr std::string_view Root = "HKEY_CURRENT_USER";
    if (!StartsWithNoCase(path, Root))
        return std::nullopt;
    path.remove_prefix(Root.size());
    if (path.empty())
        return std::string();
    if (path.front() != '\\' || path.size() == 1 || path.back() == '\\' ||
        path.find("\\\\") != std::string_view::npos)
        return std::nullopt;
    return runtime::UCase(path.substr(1));
}

// The text in the system code page: 8-bit as it is (no copy), UTF-16 LE (with its byte order
// mark) converted into `converted`; a UTF-8 byte order mark is skipped.
std::string_view DecodeHive(std::string_view bytes, std::string& converted) {
    if (bytes.size() >= 2 && BYTE(bytes[0]) == 0xFF && BYTE(bytes[1]) == 0xFE) {
        std::u16string units;
        units.reserve(bytes.size() / 2);
        for (size_t index = 2; index + 1 < bytes.size(); index += 2)
            units.push_back(char16_t(BYTE(bytes[index]) | BYTE(bytes[index + 1]) << 8));
        converted = runtime::Utf16ToCp1252(units);
        return converted;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return bytes;
}

// Where the line that starts at `start` ends: its CR or LF, or the end of the text. The C
// library's search is much quicker than a loop here when every comparison is traced (fuzzing).
size_t LineEnd(std::string_view text, size_t start) {
    const char* begin = text.data() + start;
    size_t length = text.size() - start;
    if (const void* feed = std::memchr(begin, '\n', length))
        length = size_t(static_cast<const char*>(feed) - begin);
    if (const void* ret = std::memchr(begin, '\r', length))
        length = size_t(static_cast<const char*>(ret) - begin);
    return start + length;
}

// Lines one at a time (CR LF, LF or a lone CR end one), so that no list of lines is kept.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    bool Next(std::string_view& line) {
        if (m_position >= m_text.size())
            return false;
        const size_t end = LineEnd(m_text, m_position);
        line = m_text.substr(m_position, end - m_position);
        m_position = end;
        if (m_position < m_text.size() && m_text[m_position] == '\r')
            ++m_position;
        if (m_position < m_text.size() && m_text[m_position] == '\n')
            ++m_position;
        return true;
    }

  private:
    std::string_view m_text;
    size_t m_position = 0;
};

} // namespace

Hive Hive::Parse(std::string_view bytes) {
    Hive hive;
    std::string converted;
    LineReader lines(DecodeHive(bytes, converted));
    std::string_view line;
    do {
        if (!lines.Next(line))
            return hive;
    } while (TrimBlanks(line).empty());
    const std::string_view header = TrimBlanks(line);
    if (header != "REGEDIT4" && header != "Windows Registry Editor Version 5.00")
        return hive;

    HiveValues* current = nullptr;
    while (lines.Next(line)) {
        line = TrimBlanks(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            current = nullptr;
            const size_t close = line.rfind(']');
            if (close == std::string_view::npos)
                continue;
            if (std::optional<std::string> keyPath = ParseKeyPath(line.substr(1, close - 1)))
                current = &hive.m_keys[std::move(*keyPath)];
            continue;
        }
        if (!current || (line.front() != '"' && line.front() != '@'))
            continue;

        size_t position = 1;
        std::string name;
        if (line.front() == '"') {
            position = 0;
            std::optional<std::string> quoted = ParseQuoted(line, position);
            if (!quoted)
                continue;
            name = std::move(*quoted);
        }
        while (position < line.size() && runtime::IsBlank(line[position]))
            ++position;
        if (position >= line.size() || line[position] != '=')
            continue;
        std::string_view data = TrimBlanks(line.substr(position + 1));
        if (data == "-") {
            current->erase(runtime::UCase(name));
            continue;
        }
        // A hex list goes on over the next lines while a line ends in "\".
        std::string continued;
        if (StartsWithNoCase(data, "hex") && !data.empty() && data.back() == '\\') {
            continued = data;
            std::string_view next;
            while (!continued.empty() && continued.back() == '\\' && lines.Next(next)) {
                continued.pop_back();
                continued.append(TrimBlanks(next));
            }
            data = continued;
        }
        std::optional<HiveValue> value = ParseData(data);
        if (!value)
            continue;
        (*current)[runtime::UCase(name)] = std::move(*value);
    }
    return hive;
}

bool Hive::HasKey(const std::string& path) const {
    if (path.empty() || m_keys.count(path))
        return true;
    // A key named only as the holder of another: the keys below it sort right after
    // "path\", so the first key not before it tells.
    const std::string below = path + "\\";
    const auto next = m_keys.lower_bound(below);
    return next != m_keys.end() && next->first.compare(0, below.size(), below) == 0;
}

HiveValues Hive::TakeValues(const std::string& path) {
    const auto found = m_keys.find(path);
    return found == m_keys.end() ? HiveValues{} : std::move(found->second);
}

} // namespace win32::detail
