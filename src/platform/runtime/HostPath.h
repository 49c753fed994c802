#pragma once
#include <filesystem>
#include <string_view>

namespace runtime {

// The prefix folder that holds the Windows side of the user's world:
// $GLISK_PREFIX, else $XDG_DATA_HOME/glisk, else ~/.local/share/glisk.
std::filesystem::path PrefixDir();

// Creates the prefix folder (mode 0700) when it is missing; returns it.
std::filesystem::path EnsurePrefixDir();

// Maps a Windows path onto the host. "C:\Windows\x.ini" -> <prefix>/drive_c/Windows/x.ini;
// a path with no drive is on drive C:; other drive letters map to drive_<letter>.
// Backslashes and slashes both separate; each component that matches an existing entry
// case-insensitively takes that entry's spelling. "." and ".." components are dropped and
// never climb out of the drive folder.
std::filesystem::path MapWindowsPath(std::string_view windowsPath);

} // namespace runtime
