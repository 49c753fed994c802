// The host mapping: where the prefix lies, and how Windows paths land inside it.
#include "platform/runtime/HostPath.h"
#include "common/TempPrefix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Sets or clears an environment variable for one scope.
class ScopedEnvironment {
  public:
    // The old value is copied before the change, because setenv may invalidate the pointer that
    // getenv returned. A null value removes the variable, while "" sets it to an empty text, and
    // PrefixDir is tested with both.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that was not set before is removed again and not left behind empty.
    ~ScopedEnvironment() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the old value a second time, possibly after another scope had set a new
    // one.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    // Empty means the variable was not set, which differs from set to an empty text.
    std::optional<std::string> m_old;
};

// GLISK_PREFIX is taken as it stands, whereas the other two are base folders: /data gives
// /data/glisk, and /home/u gives /home/u/.local/share/glisk. An empty or relative value falls
// through to the next choice.
TEST(HostPath, PrefixDir) {
    struct Row {
        const char* name;
        const char* prefix;
        const char* dataHome;
        const char* home;
        fs::path expected;
    } rows[] = {
        {"GLISK_PREFIX first", "/p/glisk", "/data", "/home/u", "/p/glisk"},
        {"XDG_DATA_HOME next", nullptr, "/data", "/home/u", "/data/glisk"},
        {"empty GLISK_PREFIX ignored", "", "/data", "/home/u", "/data/glisk"},
        {"relative XDG_DATA_HOME ignored", nullptr, "data", "/home/u",
         "/home/u/.local/share/glisk"},
        {"home last", nullptr, nullptr, "/home/u", "/home/u/.local/share/glisk"},
    };
    for (const Row& row : rows) {
        // All three variables are set or cleared for each row, so the environment the tests run in
        // has no influence.
        ScopedEnvironment prefix("GLISK_PREFIX", row.prefix);
        ScopedEnvironment dataHome("XDG_DATA_HOME", row.dataHome);
        ScopedEnvironment home("HOME", row.home);
        EXPECT_EQ(runtime::PrefixDir(), row.expected) << row.name;
    }
}

TEST(HostPath, EnsurePrefixDirMakesPrivateFolders) {
    TempPrefix temp;
    const fs::path dataHome = temp.Prefix() / "xdg";
    // GLISK_PREFIX would win over XDG_DATA_HOME, so it is cleared. Both scopes end before temp
    // does, as locals are destroyed in reverse order.
    ScopedEnvironment prefix("GLISK_PREFIX", nullptr);
    ScopedEnvironment data("XDG_DATA_HOME", dataHome.c_str());
    EXPECT_EQ(runtime::EnsurePrefixDir(), dataHome / "glisk");
    // The data home did not exist either, so both levels had to be created, and each must be
    // closed to other users.
    for (const fs::path& folder : {dataHome, dataHome / "glisk"}) {
        struct stat status {};
        ASSERT_EQ(stat(folder.c_str(), &status), 0) << folder;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(runtime::EnsurePrefixDir(), dataHome / "glisk"); // already there
}

// A part of the path takes the spelling found on disk, with case ignored, for as long as the
// folders exist; below a missing one it stays as written. In C:\Windows\..\..\..\x the first ..
// takes Windows back and the other two have nothing left to remove, which gives x. The row with
// the NUL uses a std::string literal, since a plain one would end there before the mapping saw the
// rest.
TEST(HostPath, MapWindowsPath) {
    TempPrefix temp;
    const fs::path c = temp.DriveC();
    fs::create_directories(c / "Windows");
    // Two folders that differ only in case, which takes a host file system that tells them apart.
    // C:\data\f must then choose the exact spelling.
    fs::create_directories(c / "Data");
    fs::create_directories(c / "data");
    fs::create_directories(c / "CAF\xC3\x89"); // "CAFÉ" in the host's UTF-8
    std::ofstream(c / "Windows" / "GliskSav.INI") << "";

    struct Row {
        const char* name;
        std::string windowsPath;
        fs::path expected;
    } rows[] = {
        {"existing spelling taken", "C:\\WINDOWS\\glisksav.ini", c / "Windows/GliskSav.INI"},
        {"lower-case drive and slashes", "c:/windows/x.ini", c / "Windows/x.ini"},
        {"no drive is drive C:", "\\glisksav.ini", c / "glisksav.ini"},
        {"relative is drive C:", "glisksav.ini", c / "glisksav.ini"},
        {"the drive alone", "C:", c},
        {"the drive's root", "C:\\", c},
        {"other drive", "D:\\Games\\x", temp.Prefix() / "drive_d/Games/x"},
        {"upper-case other drive", "Q:x", temp.Prefix() / "drive_q/x"},
        {".. never leaves the drive", "C:\\..\\..\\etc\\passwd", c / "etc/passwd"},
        {".. goes back inside", "C:\\Windows\\..\\..\\..\\x", c / "x"},
        {". dropped", "C:\\.\\Windows\\.\\y", c / "Windows/y"},
        {"repeated separators", "C:\\\\Windows//\\y", c / "Windows/y"},
        {"exact spelling wins", "C:\\data\\f", c / "data/f"},
        {"below a missing folder as written", "C:\\Missing\\WINDOWS", c / "Missing/WINDOWS"},
        {"8-bit name to the host's spelling", "C:\\caf\xE9", c / "CAF\xC3\x89"},
        {"nothing after a NUL", "C:\\Windows\0\\..\\.."s, c / "Windows"},
        {"a colon not after a letter", "1:\\x", c / "1:/x"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(runtime::MapWindowsPath(row.windowsPath), row.expected) << row.name;
}

// With no such folder on disk, WINDOWS becomes Windows only directly under drive C:. On drive D:
// or deeper in the tree it keeps the spelling it was given.
TEST(HostPath, MissingWindowsFolderKeepsItsOwnSpelling) {
    TempPrefix temp;
    EXPECT_EQ(runtime::MapWindowsPath("C:\\WINDOWS\\glisksav.ini"),
              temp.DriveC() / "Windows/glisksav.ini");
    EXPECT_EQ(runtime::MapWindowsPath("D:\\WINDOWS"), temp.Prefix() / "drive_d/WINDOWS");
    EXPECT_EQ(runtime::MapWindowsPath("C:\\Data\\WINDOWS"), temp.DriveC() / "Data/WINDOWS");
}

} // namespace
