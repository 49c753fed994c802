// kernel32: the Windows directory and the profile (INI file) calls over a private prefix.
#include "platform/win32/kernel32.h"
#include "common/TempPrefix.h"
#include "platform/win32/SystemState.h"
#include "platform/win32/detail/Profile.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The folder is in capitals here while Ini() spells it "Windows", so the tests going through this
// path also rely on the lookup ignoring case on a case-sensitive disk.
constexpr const char* IniPath = "C:\\WINDOWS\\glisksav.ini";
// Must match the section header in the sample files byte for byte apart from case; the dots, "!"
// and parentheses in it are plain text to the parser.
constexpr const char* Section = "Screen Saver.Glisk! (c) Orvane Software";
// Not zero, so a stray NUL shows up as a change. As a signed char it is negative, which is why the
// comparisons cast the buffer byte to unsigned char first.
constexpr unsigned char Poison = 0xCC;
// Extra bytes behind the size told to the call. They also keep buffer.data() pointing at real
// storage when that size is 0.
constexpr size_t Guard = 8;

const fs::path Inputs = fs::path(GLISK_SOURCE_DIR) / "tests/platform/win32/inputs/profile";

// A file that cannot be opened gives an empty string, so this cannot tell a missing file from an
// empty one. Binary mode and the unformatted iterators keep CR, LF and NUL bytes as they are.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Creates the folders first and truncates an existing file. The unnamed stream closes at the end
// of its statement, so the bytes are on disk before the next profile call reads them.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Permission bits only, without the file type. A failed stat gives -1, which equals no expected
// mode, so a missing file fails the comparison instead of passing as mode 0.
int Mode(const fs::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

// What one read gave back. text stays empty when count is out of range, so a bad count never leads
// to reading past the buffer.
struct ReadResult {
    DWORD count = 0;
    std::string text; // the count bytes returned
};

// Reads through a buffer of `size` bytes poisoned with 0xCC and guarded past its end: the
// text must end in a NUL at `count`, and nothing past `size` may change.
ReadResult Read(const char* section, const char* key, const char* defaultText, DWORD size,
                const char* what, int line = __builtin_LINE()) {
    // The default argument is evaluated at the call, so a failure inside this shared helper names
    // the caller that led to it.
    SCOPED_TRACE(testing::Message() << what << " (line " << line << ")");
    std::vector<char> buffer(size + Guard, char(Poison));
    ReadResult result;
    result.count =
        GetPrivateProfileStringA(section, key, defaultText, buffer.data(), size, IniPath);
    // The count leaves out the NUL, so it is at most size - 1. A size of 0 can never meet this,
    // which is why SizeZeroWritesNothing makes its calls directly.
    EXPECT_LT(result.count, size);
    // EXPECT_LT reports but does not return, so the bound is tested again before it is used as an
    // index.
    if (result.count < size) {
        EXPECT_EQ(buffer[result.count], '\0');
        result.text.assign(buffer.data(), result.count);
    }
    // Starts at the size given to the call, not at the count: bytes between the NUL and size may
    // change, those from size on may not.
    for (size_t index = size; index < buffer.size(); ++index)
        EXPECT_EQ((unsigned char)buffer[index], Poison) << "byte " << index << " past the buffer";
    return result;
}

// gtest builds a new fixture object for each test, so each one starts with its own prefix and no
// settings file left from another.
class Kernel32 : public testing::Test {
  protected:
    // The host file that IniPath stands for. Tests prepare and inspect this one directly and let
    // the calls under test find it through the Windows path.
    fs::path Ini() const { return m_prefix.DriveC() / "Windows" / "glisksav.ini"; }
    void Install(const std::string& bytes) const { WriteBytes(Ini(), bytes); }
    std::string Contents() const { return ReadBytes(Ini()); }
    // Every entry of the Windows folder, to see that no temporary file stays behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        // The iteration order is unspecified and a missing folder throws. Comparing the result is
        // therefore reliable only for a folder that exists and should hold a single entry.
        for (const auto& entry : fs::directory_iterator(Ini().parent_path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Its directory does not exist until something is written, and the tests that expect nothing
    // to be created check exactly that path.
    TempPrefix m_prefix;
};

// The two kinds of result count differently: on success the length without the NUL, 10 for
// "C:\Windows", and when the buffer is too small the size needed with it, 11. A size of 10 is thus
// still too small.
TEST_F(Kernel32, GetWindowsDirectory) {
    struct Row {
        const char* name;
        UINT size;
        UINT result;
        const char* text; // null: nothing copied
    } rows[] = {
        {"no room", 0, 11, nullptr},
        {"room for the text but not its NUL", 10, 11, nullptr},
        {"exact room", 11, 10, "C:\\Windows"},
        {"large buffer", 255, 10, "C:\\Windows"},
    };
    for (const Row& row : rows) {
        std::vector<char> buffer(row.size + Guard, char(Poison));
        EXPECT_EQ(GetWindowsDirectoryA(buffer.data(), row.size), row.result) << row.name;
        if (row.text) {
            EXPECT_STREQ(buffer.data(), row.text) << row.name;
        }
        // With text copied, bytes 0 to 10 belong to the call and checking starts at 11; with
        // nothing copied it starts at 0, so even a partial copy into a short buffer fails. For
        // size 255 the loop runs on through byte 262.
        const size_t untouched = row.text ? std::strlen(row.text) + 1 : 0;
        for (size_t index = untouched; index < buffer.size(); ++index)
            EXPECT_EQ((unsigned char)buffer[index], Poison) << row.name << ", byte " << index;
    }
}

// Blanks are trimmed before one pair of matching quotes is removed, so quotes protect the blanks
// inside them, and a lone quote is no pair. The search stays in the first section of that name:
// with k only in a second [s], the default is returned. The 8-bit row needs case folding beyond
// ASCII, since 0xC9 and 0xE9 are the capital and small e acute of the code page.
TEST_F(Kernel32, ReadRules) {
    struct Row {
        const char* name;
        // Kept apart from an empty string, which would install an empty file.
        std::optional<std::string> file; // nullopt: no file
        const char* section;
        const char* key;
        const char* defaultText;
        // Counts the NUL: size 4 turns "abcdef" into "abc", and size 1 leaves room for the NUL
        // alone. The default is cut in the same way as a value.
        DWORD size;
        std::string expected;
    } rows[] = {
        {"value trimmed", "[S]\r\nk = 12 \t\r\n", "S", "k", "d", 255, "12"},
        {"names without case", "[Screen Saver]\r\nGliskes=7\r\n", "SCREEN saver", "GLISKES", "d",
         255, "7"},
        {"blanks around the names", "[ S ]\r\n  k  =1\r\n", "  S", "k ", "d", 255, "1"},
        {"inner blanks kept", "[S]\r\nk= a  b \r\n", "S", "k", "d", 255, "a  b"},
        {"double quotes removed", "[S]\r\nk=\" a \"\r\n", "S", "k", "d", 255, " a "},
        {"single quotes removed", "[S]\r\nk='a'\r\n", "S", "k", "d", 255, "a"},
        {"unmatched quotes kept", "[S]\r\nk=\"a'\r\n", "S", "k", "d", 255, "\"a'"},
        {"one quote kept", "[S]\r\nk=\"\r\n", "S", "k", "d", 255, "\""},
        {"only one pair removed", "[S]\r\nk=\"\"a\"\"\r\n", "S", "k", "d", 255, "\"a\""},
        {"empty value is not the default", "[S]\r\nk=\r\n", "S", "k", "d", 255, ""},
        {"blank value is empty", "[S]\r\nk=   \r\n", "S", "k", "d", 255, ""},
        {"missing key", "[S]\r\nother=1\r\n", "S", "k", "5", 255, "5"},
        {"missing section", "[T]\r\nk=1\r\n", "S", "k", "5", 255, "5"},
        {"missing file", std::nullopt, "S", "k", "OFF", 255, "OFF"},
        {"default loses trailing blanks", std::nullopt, "S", "k", " ab  ", 255, " ab"},
        {"null default", std::nullopt, "S", "k", nullptr, 255, ""},
        {"null key gives the default", "[S]\r\nk=1\r\n", "S", nullptr, "d", 255, "d"},
        {"value cut to size - 1", "[S]\r\nk=abcdef\r\n", "S", "k", "d", 4, "abc"},
        {"default cut to size - 1", std::nullopt, "S", "k", "abcdef", 3, "ab"},
        {"size 1 gives the empty text", "[S]\r\nk=abc\r\n", "S", "k", "d", 1, ""},
        {"first duplicate key", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "d", 255, "1"},
        {"first duplicate section", "[S]\r\na=1\r\n[s]\r\nk=2\r\n", "S", "k", "d", 255, "d"},
        {"key of another section", "[S]\r\n[T]\r\nk=1\r\n", "S", "k", "d", 255, "d"},
        {"key before every section", "k=1\r\n[S]\r\n", "S", "k", "d", 255, "d"},
        {"line without = skipped", "[S]\r\nk\r\nk=2\r\n", "S", "k", "d", 255, "2"},
        {"comment is not a key", "[S]\r\n;k=1\r\n", "S", ";k", "d", 255, "d"},
        {"LF line ends", "[S]\nk=1\nj=2\n", "S", "j", "d", 255, "2"},
        {"CR line ends", "[S]\rk=1\rj=2\r", "S", "j", "d", 255, "2"},
        {"no final line end", "[S]\r\nk=last", "S", "k", "d", 255, "last"},
        {"header without ]", "[S\r\nk=1\r\n", "S", "k", "d", 255, "1"},
        {"text after ]", "[S] ; note\r\nk=1\r\n", "S", "k", "d", 255, "1"},
        {"= inside the value", "[S]\r\nk=a=b\r\n", "S", "k", "d", 255, "a=b"},
        {"8-bit names", "[\xC9t\xE9]\r\n\xE9=1\r\n", "\xE9T\xC9", "\xC9", "d", 255, "1"},
    };
    for (const Row& row : rows) {
        std::error_code error;
        // Takes away the file of the row before, which the rows without a file would otherwise
        // read. The error_code overload reports a failure there instead of throwing.
        fs::remove(Ini(), error);
        if (row.file)
            Install(*row.file);
        const ReadResult result = Read(row.section, row.key, row.defaultText, row.size, row.name);
        EXPECT_EQ(result.text, row.expected) << row.name;
        EXPECT_EQ(result.count, row.expected.size()) << row.name;
    }
    // A file here would mean that the Windows folder had been dropped from the path on the way to
    // the disk.
    EXPECT_FALSE(fs::exists(m_prefix.Prefix() / "drive_c" / "glisksav.ini"));
}

// With no room at all not even the NUL may be written, and a null buffer counts as no room
// whatever size is passed with it. Both return 0 although the key exists.
TEST_F(Kernel32, SizeZeroWritesNothing) {
    Install("[S]\r\nk=1\r\n");
    char buffer[4] = {char(Poison), char(Poison), char(Poison), char(Poison)};
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "d", buffer, 0, IniPath), 0u);
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "d", nullptr, 10, IniPath), 0u);
    for (char c : buffer)
        EXPECT_EQ((unsigned char)c, Poison);
}

TEST_F(Kernel32, ReadingNeverCreatesTheFile) {
    // Looking for the file must not create the folders leading to it either, so the check is on
    // the prefix itself and not just on the settings file.
    Read(Section, "center", "1", 255, "no file");
    EXPECT_FALSE(fs::exists(m_prefix.Prefix()));
}

// The sample and malformed files: the values they hold, and defaults where they hold none.
TEST_F(Kernel32, SampleAndMalformedFiles) {
    struct Row {
        const char* file;
        const char* key;
        // A std::string, because some values hold NUL bytes. Their literals need the s suffix, as
        // a plain literal would end at the first NUL.
        std::string expected;
    } rows[] = {
        {"settings.ini", "center", "1"},
        {"settings.ini", "Password", "ewfa"},
        {"settings.ini", "ErrorTrace", "OFF"},
        {"commented.ini", "ErrorTrace", "on"},
        {"commented.ini", "center", "0"},
        {"commented.ini", "gliskes", "  7 "},
        {"commented.ini", "Password", ""},
        {"lf-only.ini", "gliskes", "3"},
        {"cr-only.ini", "gliskes", "3"},
        {"malformed/binary.ini", "gliskes",
         "\0\x01\xFF\xFE"
         "2"s},
        {"malformed/long-line.ini", "center", std::string(254, '9')},
        {"malformed/long-line.ini", "gliskes", "4"},
        {"malformed/no-final-line-end.ini", "gliskes", "8"},
        {"malformed/duplicates.ini", "gliskes", "2"},
        {"malformed/duplicates.ini", "center", "1"},
        {"malformed/missing-equals.ini", "center", "1"},
        {"malformed/missing-equals.ini", "gliskes", "9"},
        {"malformed/missing-equals.ini", "Password", ""},
        {"malformed/open-section.ini", "gliskes", "6"},
        {"malformed/empty.ini", "gliskes", "5"},
        {"malformed/nuls.ini", "gliskes",
         "1\0"
         "2"s},
        {"malformed/quotes.ini", "center", "\""},
        {"malformed/quotes.ini", "gliskes", "'4\""},
        {"malformed/quotes.ini", "Password", "\""},
        {"malformed/quotes.ini", "ErrorTrace", "'"},
    };
    // The default passed for each key. Some rows expect just this text because their file has no
    // usable line for the key, such as "5" for gliskes in the empty file.
    const std::pair<const char*, const char*> defaults[] = {
        {"center", "1"}, {"gliskes", "5"}, {"Password", ""}, {"ErrorTrace", "OFF"}};
    for (const Row& row : rows) {
        const std::string what = std::string(row.file) + " " + row.key;
        // Works on a copy inside the prefix, so the input files themselves are never opened
        // through the calls under test.
        Install(ReadBytes(Inputs / row.file));
        const char* defaultText = "";
        for (const auto& [key, text] : defaults)
            if (std::strcmp(key, row.key) == 0)
                defaultText = text;
        EXPECT_EQ(Read(Section, row.key, defaultText, 255, what.c_str()).text, row.expected)
            << what;
        // Every small size cuts the same text.
        for (DWORD size = 1; size < 4; ++size)
            EXPECT_EQ(Read(Section, row.key, defaultText, size, what.c_str()).text,
                      row.expected.substr(0, size - 1))
                << what << ", size " << size;
    }
}

// A write into each sample and malformed file reads back, and every other key reads as before.
TEST_F(Kernel32, WritesIntoEveryInputFileKeepTheOtherValues) {
    const char* keys[] = {"center", "gliskes", "Password", "ErrorTrace"};
    // Walks the folder instead of a list of names, so an input file added later is covered without
    // a change here.
    for (const auto& entry : fs::recursive_directory_iterator(Inputs)) {
        if (!entry.is_regular_file())
            continue;
        const std::string what = entry.path().lexically_relative(Inputs).string();
        const std::string original = ReadBytes(entry.path());
        for (const char* written : keys) {
            // Restores the file before each write. Otherwise the second key would be tested on a
            // file already rewritten for the first.
            Install(original);
            std::vector<std::string> before;
            // The "-" default marks a key that has no value, so a write that made an absent key
            // appear, or a present one vanish, would show. The values are taken from the parser
            // itself, because this test is about preservation and not about what they should be.
            for (const char* key : keys)
                before.push_back(Read(Section, key, "-", 300, what.c_str()).text);
            ASSERT_EQ(WritePrivateProfileStringA(Section, written, " 9", IniPath), TRUE) << what;
            for (size_t index = 0; index < std::size(keys); ++index) {
                // Comparing pointers is enough, since written is one of the elements of keys. The
                // value went in as " 9" and comes back as "9" because reading trims blanks.
                const std::string expected = keys[index] == written ? "9" : before[index];
                EXPECT_EQ(Read(Section, keys[index], "-", 300, what.c_str()).text, expected)
                    << what << ": " << keys[index] << " after writing " << written;
            }
        }
    }
}

// Compares the whole file, so comments, blank lines and the other sections count too. Existing
// keys change where they stand; the new one goes after the last non-blank line of its section,
// ahead of the blank lines that separate it from [Last].
TEST_F(Kernel32, WriteKeepsEveryOtherLine) {
    Install(ReadBytes(Inputs / "commented.ini"));
    EXPECT_EQ(WritePrivateProfileStringA(Section, "center", " 1", IniPath), TRUE);
    EXPECT_EQ(WritePrivateProfileStringA(Section, "gliskes", " 5", IniPath), TRUE);
    EXPECT_EQ(WritePrivateProfileStringA(Section, "Password", "abcd", IniPath), TRUE);
    EXPECT_EQ(WritePrivateProfileStringA(Section, "added", "yes", IniPath), TRUE);
    EXPECT_EQ(Contents(),
              "; written by hand\r\n\r\n[Other]\r\nname=value\r\n\r\n[" + std::string(Section) +
                  "]\r\n; the trace switch\r\nErrorTrace=on\r\ncenter= 1\r\n"
                  "gliskes= 5\r\nPassword=abcd\r\nadded=yes\r\n\r\n\r\n[Last]\r\nx=1\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"glisksav.ini"});
}

// The comparison is by bytes, which fixes the line ends: a line that is written ends in CR LF
// whatever the file uses, and lines not touched keep their own. An unended last line is closed
// with CR LF before something is added after it. A replaced line keeps the file's spelling of the
// key but loses the blanks around it, so "  KEY = old " becomes "KEY=v".
TEST_F(Kernel32, WriteRules) {
    struct Row {
        const char* name;
        // Holds raw bytes, NULs included, for the row that checks that junk ahead of the section
        // survives a save.
        std::optional<std::string> before; // nullopt: no file
        const char* section;
        const char* key;
        // Null deletes the key's line together with its line end, while an empty string keeps the
        // key with nothing after the "=".
        const char* value;
        std::string after;
    } rows[] = {
        {"new file", std::nullopt, "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"new section at the end", "[A]\r\nx=1\r\n", "S", "k", "v", "[A]\r\nx=1\r\n[S]\r\nk=v\r\n"},
        {"new section after an unended line", "[A]\nx=1", "S", "k", "v",
         "[A]\nx=1\r\n[S]\r\nk=v\r\n"},
        {"new key before the section's blank lines", "[S]\r\na=1\r\n\r\n[T]\r\n", "S", "k", "v",
         "[S]\r\na=1\r\nk=v\r\n\r\n[T]\r\n"},
        {"new key after an unended last line", "[S]\r\na=1", "S", "k", "v",
         "[S]\r\na=1\r\nk=v\r\n"},
        {"new key after kept junk", "[S]\r\njunk line\r\n", "S", "k", "v",
         "[S]\r\njunk line\r\nk=v\r\n"},
        {"new key in a CR-only file", "[S]\ra=1\r", "S", "k", "v", "[S]\ra=1\rk=v\r\n"},
        {"replaced key, LF lines kept", "[S]\na=1\nk=old\nb=2\n", "S", "k", "v",
         "[S]\na=1\nk=v\r\nb=2\n"},
        {"replaced key keeps its spelling", "[s]\r\n  KEY = old \r\n", "S", "key", "v",
         "[s]\r\nKEY=v\r\n"},
        {"first duplicate section", "[S]\r\n[T]\r\n[s]\r\n", "S", "k", "v",
         "[S]\r\nk=v\r\n[T]\r\n[s]\r\n"},
        {"first duplicate key", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "v", "[S]\r\nk=v\r\nK=2\r\n"},
        {"names trimmed", std::nullopt, " S ", " k ", "v", "[S]\r\nk=v\r\n"},
        {"value as given", "[S]\r\n", "S", "k", " 5", "[S]\r\nk= 5\r\n"},
        {"empty value", "[S]\r\nk=1\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
        {"null value deletes the key", "[S]\r\na=1\r\nk=2\r\nb=3", "S", "k", nullptr,
         "[S]\r\na=1\r\nb=3"},
        {"binary bytes kept", "\xFF\0\x01\r\n[S]\r\nk=\0\r\n"s, "S", "k", "v",
         "\xFF\0\x01\r\n[S]\r\nk=v\r\n"s},
    };
    for (const Row& row : rows) {
        std::error_code error;
        // Without this a row that expects a new file would instead edit the one written by the row
        // before.
        fs::remove(Ini(), error);
        if (row.before)
            Install(*row.before);
        EXPECT_EQ(WritePrivateProfileStringA(row.section, row.key, row.value, IniPath), TRUE)
            << row.name;
        EXPECT_EQ(Contents(), row.after) << row.name;
    }
}

TEST_F(Kernel32, DeletingFromNoFileCreatesNothing) {
    // Deleting a key that is not there succeeds, as there is nothing left to do, and must not
    // create an empty file or its folders.
    EXPECT_EQ(WritePrivateProfileStringA("S", "k", nullptr, IniPath), TRUE);
    EXPECT_FALSE(fs::exists(m_prefix.Prefix()));
}

// The settings include a password, so a new file and each folder made on the way to it are closed
// to other users.
TEST_F(Kernel32, NewFileIsPrivateAndExistingKeepsItsMode) {
    ASSERT_EQ(WritePrivateProfileStringA(Section, "center", " 1", IniPath), TRUE);
    EXPECT_EQ(Mode(Ini()), 0600);
    EXPECT_EQ(Mode(m_prefix.Prefix()), 0700);
    EXPECT_EQ(Mode(m_prefix.DriveC()), 0700);
    EXPECT_EQ(Mode(Ini().parent_path()), 0700);

    // 0640 differs from the mode of a new file. A save puts a new file in place of the old one, so
    // the mode survives only if it is carried over.
    chmod(Ini().c_str(), 0640);
    ASSERT_EQ(WritePrivateProfileStringA(Section, "center", " 0", IniPath), TRUE);
    EXPECT_EQ(Mode(Ini()), 0640);
    EXPECT_EQ(Entries(), std::vector<std::string>{"glisksav.ini"});
}

TEST_F(Kernel32, ReplacesTheFileInOneStep) {
    Install("[S]\r\nk=1\r\n");
    struct stat status {};
    stat(Ini().c_str(), &status);
    const ino_t before = status.st_ino;
    // A reader holding the old file keeps seeing it whole: the new file is another inode.
    std::ifstream held(Ini(), std::ios::binary);
    ASSERT_EQ(WritePrivateProfileStringA("S", "k", "2", IniPath), TRUE);
    stat(Ini().c_str(), &status);
    // The stream opened above keeps the old inode in use, so the file system cannot give its
    // number to the new file and make the two look equal.
    EXPECT_NE(status.st_ino, before);
    // Read only now, after the save: writing into the old file in place would show here as the new
    // text or a mixture of both.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), "[S]\r\nk=1\r\n");
    EXPECT_EQ(Contents(), "[S]\r\nk=2\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"glisksav.ini"});
}

// The refused texts would change the structure of the file. "k=j" would read back as key k with
// value "j=2", a line end in the value could start a section, and "]" would end the header early.
// A refusal must leave the bytes exactly as they were.
TEST_F(Kernel32, WriteThatCannotBeDoneLeavesTheFile) {
    const std::string original = "[S]\r\nk=1\r\n";
    struct Row {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
    } rows[] = {
        {"line end in the value", "S", "k", "2\r\n[T]"},
        {"line end in the key", "S", "k\nj", "2"},
        {"= in the key", "S", "k=j", "2"},
        {"] in the section", "S]x", "k", "2"},
        {"null section", nullptr, "k", "2"},
        {"null key", "S", nullptr, "2"},
    };
    for (const Row& row : rows) {
        // Installed again for each row, so one row that wrongly writes does not make the following
        // ones fail too.
        Install(original);
        EXPECT_EQ(WritePrivateProfileStringA(row.section, row.key, row.value, IniPath), FALSE)
            << row.name;
        EXPECT_EQ(Contents(), original) << row.name;
    }

    // The settings path is a folder, or its folder is a plain file.
    fs::remove(Ini());
    // An empty folder is used because replacing one carelessly could succeed and lose it; the
    // check below sees that it is still a folder.
    fs::create_directory(Ini());
    EXPECT_EQ(WritePrivateProfileStringA("S", "k", "2", IniPath), FALSE);
    EXPECT_TRUE(fs::is_directory(Ini()));
    fs::remove(Ini());
    // A plain file stands where the path needs a folder, so the folder cannot be made, and the
    // file in its place must not be removed to make room.
    WriteBytes(m_prefix.DriveC() / "Blocked", original);
    EXPECT_EQ(WritePrivateProfileStringA("S", "k", "2", "C:\\Blocked\\glisksav.ini"), FALSE);
    EXPECT_EQ(ReadBytes(m_prefix.DriveC() / "Blocked"), original);

    if (geteuid() != 0) { // the superuser writes read-only files
        Install(original);
        // Renaming a new file over this one needs write permission on the folder only, so the
        // read-only mode has effect only if the save looks at it.
        chmod(Ini().c_str(), 0400);
        EXPECT_EQ(WritePrivateProfileStringA("S", "k", "2", IniPath), FALSE);
        EXPECT_EQ(Contents(), original);
    }
}

// A name without a folder is looked up in the Windows directory and not in the current one.
// Reading it back in capitals shows that the file name is matched without case as well.
TEST_F(Kernel32, BareFileNameIsInTheWindowsDirectory) {
    ASSERT_EQ(WritePrivateProfileStringA("S", "k", "v", "glisksav.ini"), TRUE);
    EXPECT_EQ(Contents(), "[S]\r\nk=v\r\n");
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, sizeof buffer, "GLISKSAV.INI"), 1u);
    EXPECT_STREQ(buffer, "v");
}

// A FIFO, a folder or a device at the settings path reads as no file at once (a FIFO would
// otherwise block the open), and a save refuses to replace it.
TEST_F(Kernel32, OnlyARegularFileIsASettingsFile) {
    fs::create_directories(Ini().parent_path());
    ASSERT_EQ(mkfifo(Ini().c_str(), 0600), 0);
    // No process has the other end open, so the read must return the default without waiting for
    // one.
    EXPECT_EQ(Read(Section, "center", "1", 16, "FIFO").text, "1");
    EXPECT_EQ(WritePrivateProfileStringA(Section, "center", " 0", IniPath), FALSE);
    EXPECT_TRUE(fs::is_fifo(Ini()));
    // create_symlink throws when the name is taken, so the FIFO has to go first.
    fs::remove(Ini());

    // The type that counts is that of the link's target. /dev/zero delivers NUL bytes without end,
    // so reading it to its end would never finish.
    fs::create_symlink("/dev/zero", Ini());
    EXPECT_EQ(Read(Section, "center", "1", 16, "device").text, "1");
    EXPECT_EQ(WritePrivateProfileStringA(Section, "center", " 0", IniPath), FALSE);
}

// People keep their settings as links into a folder of dotfiles: a save writes the file the
// link points to, and the link stays, also when its target does not exist yet.
TEST_F(Kernel32, SaveThroughALinkWritesItsTarget) {
    // Lies beside the prefix, outside the emulated drive, as a real folder of dotfiles would.
    const fs::path dotfiles = m_prefix.Prefix().parent_path() / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(Ini().parent_path());
    WriteBytes(dotfiles / "glisksav.ini", "[S]\r\nk=1\r\n");
    fs::create_symlink(dotfiles / "glisksav.ini", Ini());
    ASSERT_EQ(WritePrivateProfileStringA("S", "k", "2", IniPath), TRUE);
    EXPECT_TRUE(fs::is_symlink(Ini()));
    EXPECT_EQ(ReadBytes(dotfiles / "glisksav.ini"), "[S]\r\nk=2\r\n");

    fs::remove(Ini());
    // A relative target is resolved from the folder of the link: up from Windows to drive_c, to
    // the prefix, and to its parent, where dotfiles lies. Resolving it from the current directory
    // would miss it.
    fs::create_symlink("../../../dotfiles/new.ini", Ini()); // relative, and dangling
    ASSERT_EQ(WritePrivateProfileStringA("S", "k", "3", IniPath), TRUE);
    EXPECT_TRUE(fs::is_symlink(Ini()));
    EXPECT_EQ(ReadBytes(dotfiles / "new.ini"), "[S]\r\nk=3\r\n");
    // Only the link is listed, so the save left nothing of its own beside it.
    EXPECT_EQ(Entries(), std::vector<std::string>{"glisksav.ini"});
}

// The save runs in a child whose files may hold at most a few bytes: with SIGXFSZ ignored the
// write fails and the save reports it; with its default action the child is killed mid-write.
// Gives the child's wait status.
int SaveInChild(bool killed) {
    const pid_t child = fork();
    if (child == 0) {
        // Set in the child alone; the test process keeps its own signal handling and limits.
        signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        const rlimit core{0, 0};
        // Being killed by SIGXFSZ would otherwise dump core into the working directory.
        setrlimit(RLIMIT_CORE, &core);
        // The new text, with its value of 200 bytes, cannot fit in 16. Writing past the limit
        // raises SIGXFSZ, or fails with EFBIG when the signal is ignored.
        const rlimit size{16, 16};
        setrlimit(RLIMIT_FSIZE, &size);
        const std::string value(200, 'x');
        // _exit skips the exit handlers and stream buffers copied from the parent, which exit
        // would run and flush a second time.
        _exit(WritePrivateProfileStringA("S", "k", value.c_str(), IniPath) == TRUE ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(Kernel32, NoTemporaryFileOutlivesTheNextSave) {
    const std::string original = "[S]\r\nk=1\r\nPassword=secret\r\n";
    // The name depends on the settings path alone, so a later save finds what a killed one left.
    // Being in the same folder, it can be renamed over the file within one file system.
    const fs::path temporary = win32::detail::SaveTemporaryPath(Ini());
    EXPECT_EQ(temporary.parent_path(), Ini().parent_path());

    // A save that fails takes its temporary file away and leaves the file as it was.
    Install(original);
    const int failed = SaveInChild(false);
    ASSERT_TRUE(WIFEXITED(failed));
    // The child exited by itself with 1, so the save returned something other than TRUE instead of
    // reporting a file cut short as saved.
    EXPECT_EQ(WEXITSTATUS(failed), 1);
    EXPECT_EQ(Contents(), original);
    EXPECT_EQ(Entries(), std::vector<std::string>{"glisksav.ini"});

    // A save killed part-way leaves its one temporary file; the next save takes it over.
    const int killed = SaveInChild(true);
    ASSERT_TRUE(WIFSIGNALED(killed));
    EXPECT_EQ(WTERMSIG(killed), SIGXFSZ);
    // Shows that the child died after it had begun to write; without this, the takeover below
    // would have nothing to take over.
    EXPECT_TRUE(fs::exists(temporary));
    // The unfinished text went to the temporary file only, so the settings are still whole.
    EXPECT_EQ(Contents(), original);
    ASSERT_EQ(WritePrivateProfileStringA("S", "k", "2", IniPath), TRUE);
    EXPECT_EQ(Contents(), "[S]\r\nk=2\r\nPassword=secret\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"glisksav.ini"});

    // A link left at the temporary name is removed, not written through.
    const fs::path elsewhere = m_prefix.Prefix() / "elsewhere";
    WriteBytes(elsewhere, "keep");
    fs::create_symlink(elsewhere, temporary);
    ASSERT_EQ(WritePrivateProfileStringA("S", "k", "3", IniPath), TRUE);
    // Opening the temporary name through the link would have put the new settings into this file.
    EXPECT_EQ(ReadBytes(elsewhere), "keep");
    EXPECT_EQ(Contents(), "[S]\r\nk=3\r\nPassword=secret\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"glisksav.ini"});
}

// With the layer's logging on, a settings file that cannot be read or written says which
// file and why, once.
TEST_F(Kernel32, FailuresAreLoggedOnce) {
    // Static because the message handler is a plain function pointer, so its lambda cannot capture
    // a local list. It is cleared below for runs that repeat the test in one process.
    static QStringList messages;
    messages.clear();
    win32::ResetSystemState();
    QLoggingCategory::setFilterRules("glisk.win32.warning=true");
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    fs::create_directories(Ini().parent_path());
    ASSERT_EQ(mkfifo(Ini().c_str(), 0600), 0);
    // Two reads of the same bad file add one message between them, and the refused save adds the
    // other, which makes the two expected below.
    Read(Section, "center", "1", 16, "FIFO");
    Read(Section, "gliskes", "5", 16, "FIFO");
    WritePrivateProfileStringA(Section, "center", " 0", IniPath);
    // Put back before the first check on the messages, since a failing ASSERT returns at once and
    // would leave this handler in place for later tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules("");

    // An ASSERT, as the checks below index the first two messages.
    ASSERT_EQ(messages.size(), 2) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages[0].contains("settings file") && messages[0].contains("glisksav.ini") &&
                messages[0].contains("not a regular file"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains("could not be written")) << messages[1].toStdString();
}

} // namespace
