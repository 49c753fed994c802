// The stored-password scrambler.
#include "startup/Scrambler.h"
#include "startup/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Drives the scrambler through its globals: ScramblePassword reads Settings.SaverPassword and
// leaves its result in StoredPassword, so both keep their values after the call.
std::string Scrambled(const std::string& password) {
    Settings.SaverPassword = password;
    ScramblePassword();
    return StoredPassword;
}

std::string Unscrambled(const std::string& stored) {
    StoredPassword = stored;
    UnscramblePassword();
    return Settings.SaverPassword;
}

class ScramblerTest : public ::testing::Test {
  protected:
    // The key can come from the environment, which belongs to the whole process. Clearing it first
    // lets the literal forms below rely on the default key, and clearing it afterwards keeps a key
    // set here out of other tests.
    void SetUp() override {
        unsetenv("GLISK_SCRAMBLE_KEY");
        ResetSettings();
    }
    void TearDown() override {
        unsetenv("GLISK_SCRAMBLE_KEY");
        ResetSettings();
    }
};

// Five places reach each character of the five-character default key once. Code 0 is among the
// 256, so a NUL inside the password has to survive as well.
TEST_F(ScramblerTest, EveryCodeAtEveryKeyPlaceComesBack) {
    for (size_t place = 0; place < 5; ++place) {
        for (int code = 0; code < 256; ++code) {
            const std::string password = std::string(place, 'x') + static_cast<char>(code);
            const std::string stored = Scrambled(password);
            ASSERT_EQ(stored.size(), 2 * password.size());
            for (size_t i = 0; i < stored.size(); i += 2) {
                // Each character becomes two letters: 'z' minus the high four bits, then 'a' plus
                // the low four. 0x34 gives 'z' - 3 = 'w' and 'a' + 4 = 'e'.
                ASSERT_TRUE(stored[i] >= 'k' && stored[i] <= 'z') << stored;
                ASSERT_TRUE(stored[i + 1] >= 'a' && stored[i + 1] <= 'p') << stored;
            }
            ASSERT_EQ(Unscrambled(stored), password) << "code " << code << " place " << place;
        }
    }
}

TEST_F(ScramblerTest, KnownForms) {
    struct Row {
        const char* name;
        std::string password;
        std::string stored;
    };
    const Row rows[] = {
        {"empty", "", ""},
        // The first character goes with the key's second, "u": 0x41 ^ 0x75 = 0x34.
        {"one character", "A", "we"},
        // Each character equal to its key character: 1st-5th take u V T e k, the 6th u again.
        {"key cycle", "uVTeku", "zazazazazaza"},
        {"all bits", "\x8a", "kp"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Scrambled(row.password), row.stored) << row.name;
        EXPECT_EQ(Unscrambled(row.stored), row.password) << row.name;
    }
}

TEST_F(ScramblerTest, DamagedStoredFormsLoseOnlyWhatCannotBeACharacter) {
    const std::string ab = Scrambled("AB");
    struct Row {
        const char* name;
        std::string stored;
        std::string password;
    };
    // A pair decodes to 16 * ('z' - first) + (second - 'a'): "ja" gives 256 and "{a" gives -16,
    // neither of which is a character. A skipped pair still uses up its key character, or the "B"
    // after "ja" would be decoded with the wrong one.
    const Row rows[] = {
        {"odd last letter ignored", ab + "k", "AB"},
        {"single letter", "w", ""},
        {"pair above 255 skipped", "ja" + ab.substr(2), "B"},
        {"negative pair skipped", ab.substr(0, 2) + "{a", "A"},
        // Outside the letter ranges but in range: a character like any other.
        {"letters outside ranges", "zq", std::string(1, static_cast<char>(16 ^ 'u'))},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Unscrambled(row.stored), row.password) << row.name;
}

TEST_F(ScramblerTest, KeyComesFromTheEnvironmentWhenSet) {
    EXPECT_EQ(ScrambleKey(), "kuVTe");
    // An empty variable counts as unset, so there is never a key of length 0.
    setenv("GLISK_SCRAMBLE_KEY", "", 1);
    EXPECT_EQ(ScrambleKey(), "kuVTe");
    const std::string underDefault = Scrambled("password");

    setenv("GLISK_SCRAMBLE_KEY", "Zq9", 1);
    EXPECT_EQ(ScrambleKey(), "Zq9");
    const std::string underOther = Scrambled("password");
    EXPECT_NE(underOther, underDefault);
    // The variable must still be set here, because unscrambling needs the same key as scrambling.
    EXPECT_EQ(Unscrambled(underOther), "password");
    // The 1st and 4th characters share a key character with a three-character key.
    EXPECT_EQ(Scrambled("aXYa").substr(0, 2), Scrambled("aXYa").substr(6, 2));
}

} // namespace
