#include "platform/win32/advapi32.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/NumberParse.h"
#include "platform/win32/host.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr LONG ErrorInvalidParameter = 87;
constexpr HKEY FirstHandle = 0x1000;

struct RegistryValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

using ValueList = std::vector<RegistryValue>;

// The keys of the hive by their path below HKEY_CURRENT_USER, upper-cased ("" is the root
// itself). Every key that holds another exists, even when the file names only the inner one.
using KeyTable = std::map<std::string, ValueList>;

struct OpenKey {
    std::string path;
    ValueList values;
};

std::map<HKEY, OpenKey>& OpenKeys() {
    static std::map<HKEY, OpenKey> keys;
    return keys;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t index = 0; index < prefix.size(); ++index)
        if ((text[index] | 0x20) != (prefix[index] | 0x20))
            return false;
    return true;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && runtime::UCase(a) == runtime::UCase(b);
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
    for (++position; position < text.size(); ++position) {
        const char c = text[position];
        if (c == '"') {
            ++position;
            return result;
        }
        if (c == '\\' && position + 1 < text.size() &&
            (text[position + 1] == '\\' || text[position + 1] == '"'))
            ++position;
        result.push_back(text[position]);
    }
    return std::nullopt;
}

// A comma-separated list of two-digit hexadecimal bytes; a trailing comma is allowed.
std::optional<std::vector<BYTE>> ParseByteList(std::string_view text) {
    std::vector<BYTE> bytes;
    text = Trim(text);
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::optional<uint32_t> byte = ParseHex(Trim(text.substr(0, comma)), 2);
        if (!byte)
            return std::nullopt;
        bytes.push_back(BYTE(*byte));
        if (comma == std::string_view::npos)
            break;
        text = Trim(text.substr(comma + 1));
    }
    return bytes;
}

// The data after "=": "text", dword:XXXXXXXX, hex:.. (REG_BINARY) or hex(N):.. (type N).
std::optional<RegistryValue> ParseData(std::string_view data) {
    RegistryValue value;
    if (!data.empty() && data.front() == '"') {
        size_t position = 0;
        std::optional<std::string> text = ParseQuoted(data, position);
        if (!text || !Trim(data.substr(position)).empty())
            return std::nullopt;
        value.type = REG_SZ;
        value.data.assign(text->begin(), text->end());
        value.data.push_back(0);
        return value;
    }
    if (StartsWithNoCase(data, "dword:")) {
        const std::optional<uint32_t> number = ParseHex(Trim(data.substr(6)), 8);
        if (!number)
            return std::nullopt;
        value.type = REG_DWORD;
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(BYTE(*number >> shift));
        return value;
    }
    if (StartsWithNoCase(data, "hex:")) {
        value.type = REG_BINARY;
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

// Adds the key and every key that holds it.
ValueList& AddKey(KeyTable& keys, const std::string& path) {
    for (size_t split = path.find('\\'); split != std::string::npos;
         split = path.find('\\', split + 1))
        keys[path.substr(0, split)];
    return keys[path];
}

// The file's text in the system code page: 8-bit as it is, UTF-16 LE (with its byte order
// mark) converted; a UTF-8 byte order mark is skipped.
std::string DecodeHive(std::string bytes) {
    if (bytes.size() >= 2 && BYTE(bytes[0]) == 0xFF && BYTE(bytes[1]) == 0xFE) {
        std::u16string units;
        for (size_t index = 2; index + 1 < bytes.size(); index += 2)
            units.push_back(char16_t(BYTE(bytes[index]) | BYTE(bytes[index + 1]) << 8));
        const QByteArray utf8 = QString::fromUtf16(units.data(), qsizetype(units.size())).toUtf8();
        return runtime::Utf8ToCp1252(std::string_view(utf8.constData(), size_t(utf8.size())));
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    return bytes;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t position = 0;
    while (position < text.size()) {
        const size_t start = position;
        while (position < text.size() && text[position] != '\r' && text[position] != '\n')
            ++position;
        lines.push_back(text.substr(start, position - start));
        if (position < text.size() && text[position] == '\r')
            ++position;
        if (position < text.size() && text[position] == '\n')
            ++position;
    }
    return lines;
}

// Reads the hive file as regedit would import it. Whatever does not parse (a bad header,
// another root, a broken value line) is left out; a later value of the same name replaces
// an earlier one.
KeyTable LoadHive() {
    KeyTable keys;
    keys[""];
    std::error_code error;
    const std::filesystem::path path = win32::HivePath();
    if (!std::filesystem::is_regular_file(path, error))
        return keys;
    std::ifstream file(path, std::ios::binary);
    const std::string text = DecodeHive(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    const std::vector<std::string_view> lines = SplitLines(text);

    size_t index = 0;
    while (index < lines.size() && Trim(lines[index]).empty())
        ++index;
    if (index == lines.size())
        return keys;
    const std::string_view header = Trim(lines[index++]);
    if (header != "REGEDIT4" && header != "Windows Registry Editor Version 5.00")
        return keys;

    ValueList* current = nullptr;
    for (; index < lines.size(); ++index) {
        const std::string_view line = Trim(lines[index]);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            current = nullptr;
            const size_t close = line.rfind(']');
            if (close == std::string_view::npos)
                continue;
            if (std::optional<std::string> keyPath = ParseKeyPath(line.substr(1, close - 1)))
                current = &AddKey(keys, *keyPath);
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
        while (position < line.size() && IsBlank(line[position]))
            ++position;
        if (position >= line.size() || line[position] != '=')
            continue;
        std::string data(Trim(line.substr(position + 1)));
        // A hex list goes on over the next lines while a line ends in "\".
        if (StartsWithNoCase(data, "hex")) {
            while (!data.empty() && data.back() == '\\' && index + 1 < lines.size()) {
                data.pop_back();
                data.append(Trim(lines[++index]));
            }
        }
        std::optional<RegistryValue> value = ParseData(data);
        if (!value)
            continue;
        value->name = std::move(name);
        auto same = std::find_if(current->begin(), current->end(), [&](const RegistryValue& v) {
            return SameName(v.name, value->name);
        });
        if (same != current->end())
            *same = std::move(*value);
        else
            current->push_back(std::move(*value));
    }
    return keys;
}

bool IsPredefined(HKEY key) {
    return key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA;
}

HKEY NextHandle() {
    static HKEY next = FirstHandle;
    const auto& keys = OpenKeys();
    while (keys.count(next) || next < FirstHandle || next >= HKEY_CLASSES_ROOT)
        next = next + 1 < HKEY_CLASSES_ROOT ? next + 1 : FirstHandle;
    return next++;
}

} // namespace

// RegOpenKeyExA (advapi32)
// The path is relative to the key given (a root or an open key); case does not matter. The
// new handle holds the key's values as the hive file has them at this moment.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
    if (!result)
        return ErrorInvalidParameter;
    *result = 0;
    std::string path;
    if (key == HKEY_CURRENT_USER) {
    } else if (IsPredefined(key)) {
        return ERROR_FILE_NOT_FOUND;
    } else if (auto open = OpenKeys().find(key); open != OpenKeys().end()) {
        path = open->second.path;
    } else {
        return ERROR_INVALID_HANDLE;
    }

    const std::string_view sub = subKey ? subKey : "";
    if (!sub.empty()) {
        if (sub.front() == '\\' || sub.back() == '\\' || sub.find("\\\\") != std::string_view::npos)
            return ERROR_FILE_NOT_FOUND;
        path = path.empty() ? runtime::UCase(sub) : path + "\\" + runtime::UCase(sub);
    }

    KeyTable hive = LoadHive();
    auto found = hive.find(path);
    if (found == hive.end())
        return ERROR_FILE_NOT_FOUND;
    const HKEY handle = NextHandle();
    OpenKeys()[handle] = OpenKey{std::move(path), std::move(found->second)};
    *result = handle;
    return ERROR_SUCCESS;
}

// RegQueryValueExA (advapi32)
// A null or empty name is the key's default value ("@" in the file). With a buffer shorter
// than the data nothing is copied: the result is ERROR_MORE_DATA and *size the size needed.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size) {
    if (reserved || (data && !size))
        return ErrorInvalidParameter;
    ValueList rootValues;
    const ValueList* values = nullptr;
    if (key == HKEY_CURRENT_USER) {
        rootValues = std::move(LoadHive()[""]);
        values = &rootValues;
    } else if (IsPredefined(key)) {
        return ERROR_FILE_NOT_FOUND;
    } else if (auto open = OpenKeys().find(key); open != OpenKeys().end()) {
        values = &open->second.values;
    } else {
        return ERROR_INVALID_HANDLE;
    }

    const std::string_view name = valueName ? valueName : "";
    const RegistryValue* value = nullptr;
    for (const RegistryValue& candidate : *values)
        if (SameName(candidate.name, name))
            value = &candidate;
    if (!value)
        return ERROR_FILE_NOT_FOUND;

    const DWORD needed = DWORD(value->data.size());
    if (type)
        *type = value->type;
    if (!data) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed > 0)
        std::memcpy(data, value->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// RegCloseKey (advapi32): the root keys need no closing and report success.
LONG RegCloseKey(HKEY key) {
    if (IsPredefined(key))
        return ERROR_SUCCESS;
    return OpenKeys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

int OpenRegistryKeyCount() {
    return int(OpenKeys().size());
}
