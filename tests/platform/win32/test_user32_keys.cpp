// VkKeyScanA and MapVirtualKeyA over the built-in US layout of the offscreen platform.
#include "platform/win32/user32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Masking to 32 bits makes a negative value print the same whatever the width of long: the int16_t
// -1 becomes 0xFFFFFFFF, ten characters that fit the buffer with their terminator.
std::string Hex(long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04lX", value & 0xFFFFFFFFL);
    return text;
}

TEST(VkKeyScanA, UsLayout) {
    struct Row {
        const char* name;
        char ch;
        int16_t key;
    };
    // The low byte of each result is the key code and the high byte the shift state, 1 for Shift
    // and 2 for Ctrl. So 'A' is 0x0141, key 0x41 with Shift, and code 1 is 0x0241, the same key
    // with Ctrl. A character without a key gives -1.
    const Row rows[] = {
        {"small letter", 'a', 0x0041},  {"capital letter", 'A', 0x0141},
        {"digit", '7', 0x0037},         {"shifted digit", '!', 0x0131},
        {"at sign", '@', 0x0132},       {"question mark", '?', 0x01BF},
        {"slash", '/', 0x00BF},         {"back quote", '`', 0x00C0},
        {"tilde", '~', 0x01C0},         {"minus", '-', 0x00BD},
        {"plus", '+', 0x01BB},          {"brackets", '{', 0x01DB},
        {"backslash", '\\', 0x00DC},    {"quote", '"', 0x01DE},
        {"space", ' ', 0x0020},         {"return", '\r', 0x000D},
        {"backspace", '\b', 0x0008},    {"ctrl+a", '\x01', 0x0241},
        {"euro (no key)", '\x80', -1},  {"e acute (no key)", '\xE9', -1},
        {"undefined code", '\x81', -1}, {"nul", '\0', -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Hex(VkKeyScanA(row.ch)), Hex(row.key)) << row.name;
}

TEST(MapVirtualKeyA, UsLayoutToChar) {
    struct Row {
        const char* name;
        UINT code;
        UINT mapType;
        UINT result;
    };
    const Row rows[] = {
        {"letter key gives upper case", 'A', MAPVK_VK_TO_CHAR, 'A'},
        {"digit key", '1', MAPVK_VK_TO_CHAR, '1'},
        {"OEM slash key", 0xBF, MAPVK_VK_TO_CHAR, '/'},
        {"OEM 3 key", 0xC0, MAPVK_VK_TO_CHAR, '`'},
        {"space", 0x20, MAPVK_VK_TO_CHAR, ' '},
        {"no key has code -1", 0xFFFFFFFFu, MAPVK_VK_TO_CHAR, 0},
        {"no key has code 0xFF", 0xFF, MAPVK_VK_TO_CHAR, 0},
        {"function key F1 types nothing", 0x70, MAPVK_VK_TO_CHAR, 0},
        {"another map type", 'A', 0, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Hex(MapVirtualKeyA(row.code, row.mapType)), Hex(row.result)) << row.name;
}

// Every character the layout types maps back, through its key, to that key's plain character.
TEST(VkKeyScanA, RoundTripThroughEveryPrintableCharacter) {
    for (int c = 0x20; c < 0x7F; ++c) {
        const int16_t key = VkKeyScanA(static_cast<char>(c));
        // Must stop here on -1, since its low byte 0xFF would otherwise be looked up as a key
        // code.
        ASSERT_NE(key, -1) << "character " << c;
        const UINT plain = MapVirtualKeyA(static_cast<UINT>(key & 0xFF), MAPVK_VK_TO_CHAR);
        // Equality holds only for unshifted characters, and not for small letters: 'a' scans to
        // 0x0041, but that key maps back to 'A'.
        if ((key >> 8) == 0 && !(c >= 'a' && c <= 'z'))
            EXPECT_EQ(plain, static_cast<UINT>(c)) << "character " << c;
        // Compares key codes alone, so shifted characters pass too: '!' gives 0x0131, key 0x31
        // types '1', and '1' scans to 0x0031.
        EXPECT_EQ(VkKeyScanA(static_cast<char>(plain)) & 0xFF, key & 0xFF) << "character " << c;
    }
}

} // namespace
