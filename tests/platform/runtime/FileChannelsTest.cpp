/*
 * Checks numbered file channels that append text lines to a file or read items, parted by commas
 * and line ends, back from it. A channel is opened in one of the two modes, accepts only the calls
 * of that mode, and must be closed before its number can be opened again. Failures come as
 * exceptions with an error number, which the tests compare. Windows paths go to the channels,
 * while the tests prepare and inspect the same files through host paths.
 */
#include "platform/runtime/FileChannels.h"
#include "platform/runtime/RuntimeError.h"

#include "common/ReadFile.h"
#include "common/RuntimeErrorOf.h"
#include "common/TempPrefix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileChannelsTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(m_prefix.DriveC() / "Data"); }
    // Channels are shared by the whole process and do not belong to the fixture. One left open,
    // such as channel 7 in WrittenLinesReadBack, would make a later open of that number fail.
    void TearDown() override { runtime::CloseAllFiles(); }

    // Takes the host's own spelling, with slashes and exact case, unlike the Windows paths given
    // to the channels.
    fs::path Host(const char* relative) const { return m_prefix.DriveC() / relative; }
    // Replaces what the file held. The stream is a temporary, so the file is flushed and closed
    // when the statement ends, before a channel opens it.
    static void WriteAll(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    TempPrefix m_prefix;
};

TEST_F(FileChannelsTest, AppendCreatesThenAddsLines) {
    runtime::OpenForAppend(1, "C:\\Data\\log.txt");
    runtime::PrintLine(1, "first \xE9");
    runtime::PrintLine(1, "");
    runtime::CloseFile(1);
    // The other spelling must reach the same file. Otherwise a second one would be made and
    // log.txt would hold only the first two lines.
    runtime::OpenForAppend(1, "c:\\data\\LOG.TXT");
    runtime::PrintLine(1, "second\nline");
    runtime::CloseFile(1);
    // PrintLine adds CR LF after the text and changes nothing within it: the inner LF stays alone,
    // the empty text gives a bare line end, and \xE9 remains one byte.
    EXPECT_EQ(ReadFile(Host("Data/log.txt")), "first \xE9\r\n\r\nsecond\nline\r\n");
}

TEST_F(FileChannelsTest, WrittenLinesReadBack) {
    runtime::OpenForAppend(7, "C:\\Data\\round.txt");
    // PrintLine adds no quotes, so the text brings its own. Reading takes them off, and they keep
    // the comma inside from ending the item: the line gives "a, b" and then "12".
    runtime::PrintLine(7, "\"a, b\",12");
    runtime::PrintLine(7, "  plain  ");
    runtime::CloseFile(7);
    runtime::OpenForInput(7, "C:\\Data\\round.txt");
    EXPECT_EQ(runtime::InputItem(7), "a, b");
    EXPECT_EQ(runtime::InputItem(7), "12");
    EXPECT_FALSE(runtime::AtEnd(7));
    EXPECT_EQ(runtime::InputItem(7), "plain");
    EXPECT_TRUE(runtime::AtEnd(7));
}

// A line end directly after a comma belongs to that comma, so "2,\r\n3" is two items and not
// three. In ",\r\n\r\nx" the comma with the first line end closes one empty item, the second line
// end closes another, and x is the third. Blanks around an unquoted item are dropped, those inside
// quotes kept.
TEST_F(FileChannelsTest, InputItems) {
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> items;
    } cases[] = {
        {"commas", "1,2,3", {"1", "2", "3"}},
        {"CR LF lines", "a\r\nb\r\n", {"a", "b"}},
        {"LF lines", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb", {"a", "b"}},
        {"spread over lines", "h,1\r\n2,\r\n3", {"h", "1", "2", "3"}},
        {"blanks around", "  x y  ,\tz\t\r\n", {"x y", "z"}},
        {"quoted keeps commas and blanks", "\" a,b \",c", {" a,b ", "c"}},
        {"quoted keeps line ends", "\"a\r\nb\",c", {"a\r\nb", "c"}},
        {"after closing quote dropped", "\"a\"junk,b", {"a", "b"}},
        {"unclosed quote", "\"abc", {"abc"}},
        {"empty items", ",\r\n\r\nx", {"", "", "x"}},
        {"empty quoted", "\"\"", {""}},
        {"bytes unchanged", "\xE9\x80", {"\xE9\x80"}},
    };
    for (const auto& row : cases) {
        WriteAll(Host("Data/items.txt"), row.content);
        runtime::OpenForInput(2, "C:\\Data\\items.txt");
        std::vector<std::string> items;
        // The limit ends the loop if a read fails to move forward; the longest row has four items.
        while (!runtime::AtEnd(2) && items.size() < 10)
            items.push_back(runtime::InputItem(2));
        EXPECT_EQ(items, row.items) << row.name;
        // An empty item is a valid result, so reading past the end has to raise an error to be
        // told apart from one.
        EXPECT_EQ(ErrorOf([] { runtime::InputItem(2); }), runtime::ErrInputPastEnd) << row.name;
        runtime::CloseFile(2);
    }
}

// A missing file in an existing folder has another number than a missing folder or drive. The rows
// for channels 0 and 512 name a file that exists, so that only the channel number can be at fault.
TEST_F(FileChannelsTest, ErrorNumbers) {
    WriteAll(Host("Data/present.txt"), "x");
    fs::create_directories(Host("Data/folder"));
    const struct {
        const char* name;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"input of a missing file", [] { runtime::OpenForInput(3, "C:\\Data\\none.txt"); },
         runtime::ErrFileNotFound},
        {"input in a missing folder", [] { runtime::OpenForInput(3, "C:\\Nowhere\\a.txt"); },
         runtime::ErrPathNotFound},
        {"append in a missing folder", [] { runtime::OpenForAppend(3, "C:\\Nowhere\\a.txt"); },
         runtime::ErrPathNotFound},
        {"append on a missing drive", [] { runtime::OpenForAppend(3, "Q:\\a.txt"); },
         runtime::ErrPathNotFound},
        {"append to a folder", [] { runtime::OpenForAppend(3, "C:\\Data\\folder"); },
         runtime::ErrPathFileAccess},
        {"input of a folder", [] { runtime::OpenForInput(3, "C:\\Data\\folder"); },
         runtime::ErrPathFileAccess},
        {"empty name", [] { runtime::OpenForInput(3, ""); }, runtime::ErrPathFileAccess},
        {"channel 0", [] { runtime::OpenForInput(0, "C:\\Data\\present.txt"); },
         runtime::ErrBadFileNameOrNumber},
        {"channel 512", [] { runtime::OpenForAppend(512, "C:\\Data\\present.txt"); },
         runtime::ErrBadFileNameOrNumber},
        {"print on a closed channel", [] { runtime::PrintLine(4, "x"); },
         runtime::ErrBadFileNameOrNumber},
        {"input on a closed channel", [] { runtime::InputItem(4); },
         runtime::ErrBadFileNameOrNumber},
        {"end test on a closed channel", [] { runtime::AtEnd(4); },
         runtime::ErrBadFileNameOrNumber},
        {"channel already open",
         [] {
             // This open has to succeed, as the expected error belongs to the second one. That one
             // names another file, which shows below that the channel is checked before anything
             // is created.
             runtime::OpenForInput(5, "C:\\Data\\present.txt");
             runtime::OpenForAppend(5, "C:\\Data\\other.txt");
         },
         runtime::ErrFileAlreadyOpen},
        {"print on an input channel",
         [] {
             runtime::OpenForInput(6, "C:\\Data\\present.txt");
             runtime::PrintLine(6, "x");
         },
         runtime::ErrBadFileMode},
        {"input on an append channel",
         [] {
             // The open creates out.txt and succeeds; only the read is refused.
             runtime::OpenForAppend(8, "C:\\Data\\out.txt");
             runtime::InputItem(8);
         },
         runtime::ErrBadFileMode},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ErrorOf(row.call), row.number) << row.name;
        // Some rows leave a channel open (5, 6 and 8), and this lets the next row start with none.
        runtime::CloseAllFiles();
    }
    EXPECT_FALSE(fs::exists(m_prefix.DriveC() / "Nowhere")) << "folders are never created";
    EXPECT_FALSE(fs::exists(Host("Data/other.txt"))) << "a refused open creates nothing";
}

TEST_F(FileChannelsTest, UnreadableFileIsAnAccessError) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    WriteAll(Host("Data/secret.txt"), "x");
    // The folder can still be searched, so the file is found and the refusal must be reported as
    // an access error and not as a missing file.
    fs::permissions(Host("Data/secret.txt"), fs::perms::none);
    EXPECT_EQ(ErrorOf([] { runtime::OpenForInput(1, "C:\\Data\\secret.txt"); }),
              runtime::ErrPathFileAccess);
    EXPECT_EQ(ErrorOf([] { runtime::OpenForAppend(1, "C:\\Data\\secret.txt"); }),
              runtime::ErrPathFileAccess);
}

// Unlike reading, printing or the end test, closing raises no error for a number that is out of
// range, was never opened or is already closed.
TEST_F(FileChannelsTest, ClosingIsHarmlessAndFreesTheChannel) {
    runtime::CloseFile(1);
    runtime::CloseFile(0);
    runtime::CloseFile(9999);
    // 511 is the highest valid channel number. Opening for append creates the file, and as nothing
    // is printed it stays empty, so the later input channel is at its end at once.
    runtime::OpenForAppend(511, "C:\\Data\\last.txt");
    runtime::CloseFile(511);
    runtime::CloseFile(511);
    runtime::OpenForInput(511, "C:\\Data\\last.txt");
    EXPECT_TRUE(runtime::AtEnd(511));
}

// Only regular files open, at once: a FIFO would block the open, a device never end a read.
// A file the append channel makes is the user's alone (0600).
TEST_F(FileChannelsTest, OnlyRegularFilesOpenAndNewFilesArePrivate) {
    ASSERT_EQ(mkfifo(Host("Data/fifo").c_str(), 0600), 0);
    // The link itself is no device, so the kind of file has to be judged by what the link leads
    // to.
    fs::create_symlink("/dev/zero", Host("Data/zero"));
    for (const char* path : {"C:\\Data\\fifo", "C:\\Data\\zero"}) {
        // Both functions have the same signature, so one loop tries each path in both modes.
        for (auto open : {runtime::OpenForAppend, runtime::OpenForInput}) {
            try {
                open(1, path);
                ADD_FAILURE() << path << " opened";
            } catch (const runtime::RuntimeError& error) {
                EXPECT_EQ(error.Number(), runtime::ErrPathFileAccess) << path;
            }
        }
    }
    // With a mask of 0 the mode asked for reaches the file unchanged, so 0600 must come from the
    // open itself. A mask of 077 would turn 0666 into 0600 as well and hide the difference.
    const mode_t old = umask(0);
    runtime::OpenForAppend(1, "C:\\Data\\new.log");
    // The mask holds for the whole process, so it is put back before the assertion that could
    // leave the test early.
    umask(old);
    struct stat status {};
    ASSERT_EQ(stat(Host("Data/new.log").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

} // namespace
