#pragma once
#include <filesystem>

namespace win32 {

// The HKEY_CURRENT_USER hive: <prefix>/user.reg, in regedit's REGEDIT4 text format.
std::filesystem::path HivePath();

// The Windows directory as the program sees it.
inline constexpr const char* WindowsDirectory = "C:\\Windows";

} // namespace win32
