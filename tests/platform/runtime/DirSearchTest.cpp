/*
 * Checks the search that takes a Windows path, with or without wildcards, and gives the name of
 * the first file that matches, or an empty text. The fixture lays out a small drive C: inside a
 * temporary prefix. File names on the host are UTF-8, while patterns and results are in code page
 * bytes.
 */
#include "platform/runtime/DirSearch.h"

#include "common/TempPrefix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class DirSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::path pictures = m_prefix.DriveC() / "Pictures";
        // A folder with a name that fits *.vto, so that a search which does not tell folders from
        // files gives itself away.
        fs::create_directories(pictures / "Sub.vto");
        // Abyss.vto is made after reef.VTO but sorts before it, so the star rows depend on name
        // order. The last name begins with a Greek alpha, which has no code page byte.
        for (const char* name : {"reef.VTO", "Abyss.vto", "notes.txt", "README", "caf\xC3\xA9.vto",
                                 "\xCE\xB1lpha.txt"})
            std::ofstream(pictures / name) << "x";
        fs::create_directories(m_prefix.DriveC() / "Empty");
    }

    TempPrefix m_prefix;
};

// The result has the file's own spelling and not the pattern's: CAF\xC9.VTO finds caf\xE9.vto,
// with case ignored for accented letters too. The pattern *lpha.txt fits a file on disk, but its
// name cannot be given back in the code page, so it counts as no match.
TEST_F(DirSearchTest, FirstMatchingFile) {
    const struct {
        const char* name;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"exact name", "C:\\Pictures\\reef.VTO", "reef.VTO"},
        {"other case", "c:\\pictures\\REEF.vto", "reef.VTO"},
        {"star in name order", "C:\\Pictures\\*.vto", "Abyss.vto"},
        {"star and question mark", "C:\\Pictures\\r??f.*", "reef.VTO"},
        {"star dot star takes names without a dot", "C:\\Pictures\\READ*.*", "README"},
        {"everything", "C:\\Pictures\\*", "Abyss.vto"},
        {"empty last component", "C:\\Pictures\\", "Abyss.vto"},
        {"code page name", "C:\\Pictures\\CAF\xC9.VTO", "caf\xE9.vto"},
        {"folder is not a file", "C:\\Pictures\\Sub.vto", ""},
        {"folders skipped by a star", "C:\\Pictures\\S*", ""},
        {"question mark needs a character", "C:\\Pictures\\README?", ""},
        {"no match", "C:\\Pictures\\*.bmp", ""},
        {"slashes", "C:/Pictures/notes.txt", "notes.txt"},
        {"name without a code page spelling", "C:\\Pictures\\*lpha.txt", ""},
        {"empty folder", "C:\\Empty\\*", ""},
        {"missing folder", "C:\\Missing\\*.vto", ""},
        {"missing drive", "Q:\\*", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(runtime::Dir(row.pattern), row.expected) << row.name;
}

// Both a bare name and a drive letter without a separator are looked up in the root of drive C:.
TEST_F(DirSearchTest, PathWithoutAFolderIsOnDriveC) {
    std::ofstream(m_prefix.DriveC() / "root.ini") << "x";
    EXPECT_EQ(runtime::Dir("ROOT.INI"), "root.ini");
    EXPECT_EQ(runtime::Dir("C:root.*"), "root.ini");
}

} // namespace
