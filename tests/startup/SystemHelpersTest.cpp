// The cursor helpers and ReadRegString over a hive file.
#include "common/TempPrefix.h"
#include "platform/win32/advapi32.h"
#include "platform/win32/user32.h"
#include "startup/SystemHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(CursorHelpers, StepTheCounterUntilHiddenOrShown) {
    struct Row {
        const char* name;
        int start;
        void (*helper)();
        int end;
    };
    // Each helper steps at least once and then goes on until the sign is right. Hiding from 2
    // takes three steps to -1, while hiding from -1 still takes one, to -2; in the same way
    // restoring from 0 ends at 1.
    const Row rows[] = {
        {"hide from 2", 2, HideCursor, -1},        {"hide from 0", 0, HideCursor, -1},
        {"hide from -1", -1, HideCursor, -2},      {"restore from -3", -3, RestoreCursor, 0},
        {"restore from -1", -1, RestoreCursor, 0}, {"restore from 0", 0, RestoreCursor, 1},
    };
    for (const Row& row : rows) {
        user32::ResetForTesting();
        // ShowCursor moves the counter by one per call, so one of these two loops brings it to the
        // start value from whichever side the reset left it on.
        while (user32::CursorCounter() < row.start)
            ShowCursor(TRUE);
        while (user32::CursorCounter() > row.start)
            ShowCursor(FALSE);
        row.helper();
        EXPECT_EQ(user32::CursorCounter(), row.end) << row.name;
    }
    user32::ResetForTesting();
}

// Writes a user.reg with one value for each case. The stream closes at the end of SetUp, so the
// hive is complete on disk before a test reads it.
class ReadRegStringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(prefix.Prefix());
        std::ofstream hive(prefix.Prefix() / "user.reg", std::ios::binary);
        // hex(1) is a string given as raw bytes, which allows one without its closing NUL; plain
        // hex is binary data. The dwords are hexadecimal: 2a is 42, 7b is 123, 4d2 is 1234 and
        // 3b9ac9ff is 999999999.
        hive << "REGEDIT4\r\n\r\n"
                "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                "\"ScreenSaveUsePassword\"=dword:00000001\r\n"
                "\"Zero\"=dword:00000000\r\n"
                "\"D42\"=dword:0000002a\r\n"
                "\"D123\"=dword:0000007b\r\n"
                "\"D1234\"=dword:000004d2\r\n"
                "\"D999999999\"=dword:3b9ac9ff\r\n"
                "\"Max\"=dword:ffffffff\r\n"
                "\"Text1\"=\"1\"\r\n"
                "\"Empty\"=\"\"\r\n"
                "\"NoNul\"=hex(1):41,42,43\r\n"
                "\"Binary\"=hex:01,02,41\r\n"
                "\"NoData\"=hex:\r\n"
                "\"Fits\"=\""
             << std::string(254, 'f')
             << "\"\r\n"
                "\"TooLong\"=\""
             << std::string(300, 'l') << "\"\r\n";
    }
    TempPrefix prefix;
};

TEST_F(ReadRegStringTest, ValuesAsText) {
    struct Row {
        const char* name;
        HKEY root;
        const char* subKey;
        const char* value;
        std::string expected;
    };
    const char* desktop = "Control Panel\\Desktop";
    // A dword becomes decimal text with at least three digits, of which the first three are kept:
    // 42 gives "042" and 1234 gives "123". 999999999 becomes 1000000000 in single precision, hence
    // "100" and not "999". For other types the last byte is dropped as if it were the NUL, so
    // 41,42,43 reads as "AB". Failures give an empty text, which a caller cannot tell from an
    // empty value.
    const Row rows[] = {
        {"dword 1", HKEY_CURRENT_USER, desktop, "ScreenSaveUsePassword", "001"},
        {"dword 0", HKEY_CURRENT_USER, desktop, "Zero", "000"},
        {"dword 42", HKEY_CURRENT_USER, desktop, "D42", "042"},
        {"dword 123", HKEY_CURRENT_USER, desktop, "D123", "123"},
        {"dword 1234", HKEY_CURRENT_USER, desktop, "D1234", "123"},
        {"dword rounded in single precision", HKEY_CURRENT_USER, desktop, "D999999999", "100"},
        {"dword largest", HKEY_CURRENT_USER, desktop, "Max", "429"},
        {"text", HKEY_CURRENT_USER, desktop, "Text1", "1"},
        {"empty text", HKEY_CURRENT_USER, desktop, "Empty", ""},
        {"text without NUL loses its last character", HKEY_CURRENT_USER, desktop, "NoNul", "AB"},
        {"binary", HKEY_CURRENT_USER, desktop, "Binary", "\x01\x02"},
        {"no data", HKEY_CURRENT_USER, desktop, "NoData", ""},
        {"254 characters fit", HKEY_CURRENT_USER, desktop, "Fits", std::string(254, 'f')},
        {"longer than the buffer", HKEY_CURRENT_USER, desktop, "TooLong", ""},
        {"missing value", HKEY_CURRENT_USER, desktop, "Nope", ""},
        {"missing key", HKEY_CURRENT_USER, "Control Panel\\Nowhere", "ScreenSaveUsePassword", ""},
        {"root not held", HKEY_LOCAL_MACHINE, desktop, "ScreenSaveUsePassword", ""},
        {"root past the predefined ones", 0x80000007u, desktop, "ScreenSaveUsePassword", ""},
        {"root 0", 0, desktop, "ScreenSaveUsePassword", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ReadRegString(row.root, row.subKey, row.value), row.expected) << row.name;
        // Checked for every row, so the early exits have to close their key as well.
        EXPECT_EQ(OpenRegistryKeyCount(), 0) << row.name << ": a key was left open";
    }
}

TEST_F(ReadRegStringTest, OrdinaryKeyHandleIsNoRoot) {
    // A real open key that holds the value: only the root test keeps it from being read.
    HKEY desktop = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &desktop),
              ERROR_SUCCESS);
    EXPECT_EQ(ReadRegString(desktop, "", "ScreenSaveUsePassword"), "");
    // The one open key is the test's own: ReadRegString neither closed the handle it was given nor
    // left another open.
    EXPECT_EQ(OpenRegistryKeyCount(), 1);
    RegCloseKey(desktop);
}

TEST(ReadRegStringNoHive, MissingHiveReadsAsAbsent) {
    // Nothing writes a user.reg into this prefix, so there is no hive file to read.
    TempPrefix prefix;
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "Control Panel\\Desktop", "ScreenSaveUsePassword"),
              "");
    EXPECT_EQ(OpenRegistryKeyCount(), 0);
}

} // namespace
