#pragma once
#include <filesystem>
#include <string>

namespace win32 {

// The HKEY_CURRENT_USER hive: <prefix>/user.reg, in regedit's REGEDIT4 text format.
std::filesystem::path HivePath();

// The Windows directory as the program sees it.
inline constexpr const char* WindowsDirectory = "C:\\Windows";

// Reads one of the files the layer keeps on the host (the settings file, the hive). Only a
// regular file is read: anything else at the path (a FIFO, a device, a folder) reads as no
// file, without waiting (Unreadable). One that is not a regular file or cannot be read is logged
// once, named by `what` ("settings file", "hive").
enum class HostFile { Read, Missing, Unreadable };
HostFile ReadHostFile(const std::filesystem::path& path, const char* what, std::string& contents);

} // namespace win32
