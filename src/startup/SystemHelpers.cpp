#include "startup/SystemHelpers.h"
#include "platform/win32/advapi32.h"
#include "platform/win32/user32.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

void HideCursor() {
    // At least one step down, then on until the counter is below 0.
    while (ShowCursor(FALSE) >= 0) {
    }
}

void RestoreCursor() {
    // At least one step up, then on until the counter is 0 or more.
    while (ShowCursor(TRUE) < 0) {
    }
}

namespace {

// The seven predefined root keys, 0x80000000 (HKEY_CLASSES_ROOT) to 0x80000006
// (HKEY_DYN_DATA). The test is on the signed value, so ordinary key handles fail it.
bool IsPredefinedRoot(HKEY root) {
    const int32_t value = static_cast<int32_t>(root);
    return value >= INT32_MIN && value <= INT32_MIN + 6;
}

// A REG_DWORD as the text of its value held in single precision (exact up to 2^24, rounded
// to nearest, ties to even, above), in decimal digits padded with zeros to at least three.
std::string DwordText(const BYTE* bytes) {
    const uint32_t raw = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 |
                         static_cast<uint32_t>(bytes[3]) << 24;
    const float value = static_cast<float>(raw);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%03.0f", static_cast<double>(value));
    return digits;
}

} // namespace

std::string ReadRegString(HKEY root, const std::string& subKey, const std::string& valueName) {
    if (!IsPredefinedRoot(root))
        return "";
    HKEY key = 0;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";

    BYTE buffer[255];
    std::memset(buffer, ' ', sizeof buffer);
    DWORD type = REG_NONE;
    DWORD size = sizeof buffer;
    std::string result;
    if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, buffer, &size) == ERROR_SUCCESS) {
        std::string text(reinterpret_cast<const char*>(buffer), sizeof buffer);
        if (type == REG_DWORD)
            text = DwordText(buffer);
        // Every value loses its last byte (the NUL of a text). A value with no data at all has
        // nothing to cut and reads as the empty text.
        if (size > 0)
            result = text.substr(0, std::min<size_t>(size - 1, text.size()));
    }
    RegCloseKey(key);
    return result;
}
