// The settings store: loading with defaults and hand-edited values, saving, the trace log.
#include "startup/Settings.h"
#include "common/ReadFile.h"
#include "common/TempPrefix.h"
#include "platform/runtime/FileChannels.h"
#include "startup/RunState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own prefix directory. The prefix member outlives TearDown, so the file
// channels are closed while the directory still exists.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSettings();
        ResetRunState();
        runtime::CloseAllFiles();
        // Set after ResetSettings so that the reset cannot replace it. The path says WINDOWS while
        // IniFile() says Windows, so the tests also depend on the lookup ignoring case.
        Settings.IniPath = "C:\\WINDOWS\\glisksav.ini";
    }
    void TearDown() override {
        runtime::CloseAllFiles();
        ResetSettings();
    }

    fs::path IniFile() const { return prefix.DriveC() / "Windows" / "glisksav.ini"; }
    fs::path LogFile() const { return prefix.DriveC() / "vstro52.log"; }

    // Writes the settings file with the given key lines in the program's section.
    void WriteIni(const std::vector<std::string>& lines) const {
        fs::create_directories(IniFile().parent_path());
        // Opening without append empties the file, so each table row sees only its own lines.
        // Binary mode keeps the CR LF pairs exactly as written.
        std::ofstream out(IniFile(), std::ios::binary);
        out << "[" << SettingsSection << "]\r\n";
        for (const std::string& line : lines)
            out << line << "\r\n";
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        // Each round takes the text up to the next CR LF and continues behind it: "a\r\nb\r\n"
        // gives "a" and "b" and leaves start at 6, the size of the text. Anything left without a
        // CR LF fails the check below.
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
        return lines;
    }

    TempPrefix prefix;
};

TEST_F(SettingsTest, NoFileGivesDefaultsAndCreatesNothing) {
    Settings.TraceOn = -1; // must be reloaded too
    LoadSettings();
    EXPECT_EQ(Settings.CenterMode, 1);
    EXPECT_EQ(Settings.GliskCount, 5);
    EXPECT_EQ(Settings.SaverPassword, "");
    EXPECT_EQ(StoredPassword, "");
    EXPECT_EQ(Settings.TraceOn, 0);
    // The directory iterator throws on a missing directory, so existence is tested first. Folders
    // may have been made; only regular files count as a failure.
    if (fs::exists(prefix.Prefix())) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix.Prefix()))
            EXPECT_FALSE(entry.is_regular_file()) << "loading created " << entry.path();
    }
}

TEST_F(SettingsTest, NumbersAreParsedRoundedAndSaturated) {
    struct Row {
        const char* name;
        const char* value;
        int16_t expected;
    };
    // A key that is present but empty gives 0, unlike a missing key, which gives the default.
    // Halves go to the even neighbour (3.5 to 4, 2.5 to 2), &HFFFF is taken as a signed 16-bit
    // value, and anything out of range stops at the limits of int16_t.
    const Row rows[] = {
        {"blank before digits", " 5", 5},          {"plain", "20", 20},
        {"trailing letters", "12abc", 12},         {"letters", "abc", 0},
        {"empty value is not the default", "", 0}, {"half rounds to even up", "3.5", 4},
        {"half rounds to even down", "2.5", 2},    {"negative", "-1", -1},
        {"blank inside the digits", "1 0", 10},    {"hex", "&HFFFF", -1},
        {"too large saturates", "99999", 32767},   {"too small saturates", "-99999", -32768},
        {"beyond a double", "1E999", 32767},
    };
    for (const Row& row : rows) {
        // Both keys get the same text, so the two settings are held to one set of parsing rules.
        WriteIni({std::string("center=") + row.value, std::string("gliskes=") + row.value});
        LoadSettings();
        EXPECT_EQ(Settings.CenterMode, row.expected) << row.name;
        EXPECT_EQ(Settings.GliskCount, row.expected) << row.name;
    }
}

TEST_F(SettingsTest, ErrorTraceSwitchesOnOnlyForValuesBeginningWithOn) {
    struct Row {
        const char* name;
        const char* value;
        int16_t expected;
    };
    // Only the first two letters decide, in either case, which is why ONLINE switches the trace
    // on. Quotes around the value are removed before the comparison.
    const Row rows[] = {
        {"lower case", "on", -1},    {"online", "ONLINE", -1}, {"mixed case", "On", -1},
        {"one letter", "O", 0},      {"off", "OFF", 0},        {"empty", "", 0},
        {"quoted on", "\"on\"", -1}, {"on later", "xon", 0},
    };
    for (const Row& row : rows) {
        WriteIni({std::string("ErrorTrace=") + row.value});
        LoadSettings();
        EXPECT_EQ(Settings.TraceOn, row.expected) << row.name;
    }
}

TEST_F(SettingsTest, SaveWritesSignedNumberTextsAndKeepsHandWrittenKeys) {
    // The ErrorTrace text is one that a save would not produce by itself, so finding it again
    // shows that saving leaves that key alone.
    WriteIni({"ErrorTrace=Off by hand", "center=-1"});
    LoadSettings();
    EXPECT_EQ(Settings.CenterMode, -1);
    SaveSettings();
    std::string text = ReadFile(IniFile());
    // A number that is not negative has a blank where the minus sign would stand: -1 is written as
    // "-1" but 5 as " 5". Loading accepts that blank.
    EXPECT_NE(text.find("center=-1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("gliskes= 5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Password=\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ErrorTrace=Off by hand\r\n"), std::string::npos) << text;

    Settings.CenterMode = 1;
    Settings.GliskCount = 10;
    SaveSettings();
    text = ReadFile(IniFile());
    EXPECT_NE(text.find("center= 1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("gliskes= 10\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ErrorTrace=Off by hand\r\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, SaveThenLoadGivesTheSameValues) {
    struct Row {
        const char* name;
        int16_t center;
        int16_t count;
        std::string password;
    };
    // The third password holds control codes, a byte above 127 and a trailing blank; these survive
    // the text file because only letters are stored. 62 characters make 124 letters, the longest
    // stored form that loads whole.
    const Row rows[] = {
        {"defaults, no password", 1, 5, ""},
        {"stretched, mixed password", 0, 10, "Secret pw!"},
        {"extremes", -32768, 32767, std::string("\x01\xff\x7f ", 4)},
        {"62 characters", 1, 1, std::string(62, 'Q')},
    };
    for (const Row& row : rows) {
        Settings.CenterMode = row.center;
        Settings.GliskCount = row.count;
        Settings.SaverPassword = row.password;
        SaveSettings();
        const std::string stored = StoredPassword;
        // Other values are put in between saving and loading, so a load that left a setting
        // untouched would be noticed.
        Settings.CenterMode = Settings.GliskCount = 99;
        Settings.SaverPassword = "changed";
        LoadSettings();
        EXPECT_EQ(Settings.CenterMode, row.center) << row.name;
        EXPECT_EQ(Settings.GliskCount, row.count) << row.name;
        EXPECT_EQ(Settings.SaverPassword, row.password) << row.name;
        EXPECT_EQ(StoredPassword, stored) << row.name;
    }
}

TEST_F(SettingsTest, StoredPasswordIsCutAt124Letters) {
    Settings.SaverPassword = std::string(70, 'x');
    SaveSettings();
    // Saving keeps all 140 letters of the 70 characters in memory. The cut happens on loading, and
    // as 124 is even it falls between pairs: 62 whole characters remain.
    EXPECT_EQ(StoredPassword.size(), 140u);
    LoadSettings();
    EXPECT_EQ(StoredPassword.size(), 124u);
    EXPECT_EQ(Settings.SaverPassword, std::string(62, 'x'));
}

TEST_F(SettingsTest, TraceOnAppendsOneFourLineRecordPerLoad) {
    WriteIni({"ErrorTrace=ON"});
    LoadSettings();
    LoadSettings();
    const std::vector<std::string> lines = Lines(ReadFile(LogFile()));
    // This has to be an ASSERT, because the loop below indexes up to lines[7].
    ASSERT_EQ(lines.size(), 8u);
    for (size_t record = 0; record < 2; ++record) {
        const std::string& stamp = lines[record * 4];
        // The time itself changes with each run, so only the form of the stamp is checked: two
        // blanks in a row somewhere inside, one blank at the end and none at the start.
        EXPECT_NE(stamp.find("  "), std::string::npos) << stamp;
        EXPECT_EQ(stamp.back(), ' ') << stamp;
        EXPECT_NE(stamp.front(), ' ') << stamp;
        EXPECT_EQ(lines[record * 4 + 1], "-----------------");
        EXPECT_EQ(lines[record * 4 + 2], "Starting vstro52");
        EXPECT_EQ(lines[record * 4 + 3], "");
    }
}

TEST_F(SettingsTest, TraceOffWritesNoLog) {
    WriteIni({"ErrorTrace=OFF"});
    LoadSettings();
    EXPECT_FALSE(fs::exists(LogFile()));
    Settings.TraceOn = 0;
    // Called directly to show that WriteTrace looks at the switch itself and does not leave that
    // to LoadSettings.
    WriteTrace("anything");
    EXPECT_FALSE(fs::exists(LogFile()));
}

TEST_F(SettingsTest, UnwritableLogIsSkippedAndLoadingGoesOn) {
    WriteIni({"ErrorTrace=ON", "gliskes=7"});
    fs::create_directories(LogFile()); // a folder where the log should be
    LoadSettings();
    // The failed write does not turn the trace off, and the settings are still loaded.
    EXPECT_EQ(Settings.TraceOn, -1);
    EXPECT_EQ(Settings.GliskCount, 7);
    // The channel was closed again: a later open of it works.
    fs::remove(LogFile());
    LoadSettings();
    // Exactly one record: the one that could not be written earlier is not made up for later.
    EXPECT_EQ(Lines(ReadFile(LogFile())).size(), 4u);
}

// The log is the user's alone, as the settings file is; a FIFO or a settings file that is not a
// regular file is passed over at once instead of hanging the start.
TEST_F(SettingsTest, LogIsPrivateAndHostileFilesDoNotStopLoading) {
    WriteIni({"ErrorTrace=ON", "gliskes=7"});
    // With this mask a file created with the usual 0666 would end up as 0644, so 0600 can only
    // come from the mode the log itself asks for. The mask belongs to the process and is put back
    // straight after the load.
    const mode_t old = umask(0022);
    LoadSettings();
    umask(old);
    struct stat status {};
    ASSERT_EQ(stat(LogFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    fs::remove(LogFile());
    // mkfifo fails if the path exists, hence the removal before it. A blocking open of a FIFO for
    // writing waits for a reader, and there is none here, so such an open would hang the test.
    ASSERT_EQ(mkfifo(LogFile().c_str(), 0600), 0);
    LoadSettings();
    EXPECT_EQ(Settings.GliskCount, 7);
    EXPECT_TRUE(fs::is_fifo(LogFile()));

    fs::remove(IniFile());
    ASSERT_EQ(mkfifo(IniFile().c_str(), 0600), 0);
    LoadSettings();
    // The 7 from the earlier load must be replaced by the default, not merely left standing.
    EXPECT_EQ(Settings.GliskCount, 5) << "a FIFO reads as no settings file";
    EXPECT_EQ(Settings.TraceOn, 0);
}

} // namespace
