#pragma once
// Opening and reading files that must be regular files, without waiting: a FIFO or a device at
// the path would otherwise block the open or never end a read.
#include <filesystem>
#include <string>

namespace runtime::detail {

// open(2) with O_NONBLOCK and O_CLOEXEC added (and mode 0600 for a file it creates), then a
// check that it is a regular file; the descriptor is left blocking as usual. -1 with errno set
// when it cannot be opened, EINVAL when what is there is not a regular file.
int OpenRegularFile(const std::filesystem::path& path, int flags);

enum class FileRead { Read, Missing, NotRegular, Failed };

// The whole file into `contents`. Missing: nothing there (ENOENT, ENOTDIR); NotRegular: a
// FIFO, device, folder or socket; Failed: anything else, errno telling why.
FileRead ReadRegularFile(const std::filesystem::path& path, std::string& contents);

} // namespace runtime::detail
