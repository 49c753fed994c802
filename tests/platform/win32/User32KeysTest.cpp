// VkKeyScanA and MapVirtualKeyA over the built-in US layout of the offscreen platform, and on
// a virtual X display over the server's layout of the moment (switched with setxkbmap).
#include "platform/win32/user32.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Makes failures readable as key codes. The mask keeps 32 bits, so -1 prints as 0xFFFFFFFF whether
// it came from a 16-bit or a wider type, and a value with the top bit set compares equal from UINT
// and long.
std::string Hex(long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04lX", value & 0xFFFFFFFFL);
    return text;
}

TEST(VkKeyScanA, UsLayout) {
    struct Row {
        const char* name;
        char ch;
        // The low byte is the virtual key and the high byte the keys held with it: 1 Shift, 2
        // Ctrl, 4 Alt. 'A' is 0x0141, Shift with key 0x41, and code 1 is 0x0241, Ctrl with the
        // same key. -1 means that no key types the character.
        int16_t key;
    };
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

// The answer is the key's character without Shift, except that letter keys give the capital. Keys
// that type nothing, unknown codes and the other map type tried here give 0.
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
        // Must stop here: the low byte of -1 is 0xFF, which would be looked up as if it were a
        // key.
        ASSERT_NE(key, -1) << "character " << c;
        const UINT plain = MapVirtualKeyA(static_cast<UINT>(key & 0xFF), MAPVK_VK_TO_CHAR);
        // Only unshifted characters equal the plain character of their key. Small letters are left
        // out because their key answers with the capital.
        if ((key >> 8) == 0 && !(c >= 'a' && c <= 'z')) {
            EXPECT_EQ(plain, static_cast<UINT>(c)) << "character " << c;
        }
        // Compares the key alone. '!' gives 0x0131, key 0x31 types '1', and '1' gives 0x0031: the
        // same key, a different Shift state.
        EXPECT_EQ(VkKeyScanA(static_cast<char>(plain)) & 0xFF, key & 0xFF) << "character " << c;
    }
}

// Each call reads the layout the server has at that moment.
TEST(VkKeyScanAX11, FollowsTheServerLayout) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    struct Row {
        const char* name;
        char ch;
        // The result expected under each layout. '@' moves from Shift+2 to 0x0651 on German, where
        // AltGr counts as Ctrl and Alt together (2 + 4) on the Q key.
        int16_t us, de;
    };
    const Row rows[] = {
        {"letter", 'z', 0x005A, 0x005A},
        {"capital letter", 'Y', 0x0159, 0x0159},
        {"shifted digit", '(', 0x0139, 0x0138},
        {"slash", '/', 0x00BF, 0x0137},
        {"hash", '#', 0x0133, 0x00DC},
        {"AltGr on German", '@', 0x0132, 0x0651},
        {"sharp s", '\xDF', -1, 0x00BD},
        {"o umlaut", '\xF6', -1, 0x00BA},
        {"dead circumflex", '^', 0x0136, 0x00C0},
        {"no key on either", '\xE9', -1, -1},
    };
    // Both layouts run in one process, so a layout remembered from the first call would fail on
    // the second pass. German comes last because the checks after the loop need it active.
    for (const char* layout : {"us", "de"}) {
        ASSERT_EQ(std::system((std::string("setxkbmap ") + layout).c_str()), 0);
        const bool us = std::string(layout) == "us";
        for (const Row& row : rows)
            EXPECT_EQ(Hex(VkKeyScanA(row.ch)), Hex(us ? row.us : row.de))
                << layout << ": " << row.name;
    }
    // On German the plain character of the key left of 1 is a dead circumflex; of the key
    // beside 0 the sharp s.
    EXPECT_EQ(Hex(MapVirtualKeyA(0xC0, MAPVK_VK_TO_CHAR)), Hex(0x8000005EL));
    // In the result before this one the top bit marks a dead key and the low bits hold its
    // character, 0x5E for '^'. Here 0xDF is the code-page byte of the sharp s.
    EXPECT_EQ(Hex(MapVirtualKeyA(0xBD, MAPVK_VK_TO_CHAR)), Hex(0xDF));
    EXPECT_EQ(Hex(MapVirtualKeyA('Q', MAPVK_VK_TO_CHAR)), Hex('Q'));
    // The layout belongs to the display, not to this test, so it is switched back; the two keys
    // then answer as on US again.
    ASSERT_EQ(std::system("setxkbmap us"), 0);
    EXPECT_EQ(Hex(MapVirtualKeyA(0xC0, MAPVK_VK_TO_CHAR)), Hex('`'));
    EXPECT_EQ(Hex(MapVirtualKeyA(0xBD, MAPVK_VK_TO_CHAR)), Hex('-'));
}

} // namespace
