#include "platform/win32/kernel32.h"
#include "platform/runtime/Blanks.h"
#include "platform/runtime/HostPath.h"
#include "platform/win32/detail/Profile.h"
#include "platform/win32/detail/SystemState.h"
#include "platform/win32/host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using win32::HostFile;

// A bare file name lies in the Windows directory, as the profile calls have always done.
fs::path ProfileHostPath(const char* fileName) {
    std::string_view name = fileName;
    if (name.find_first_of("\\/:") == std::string_view::npos)
        return runtime::MapWindowsPath(std::string(win32::WindowsDirectory) + "\\" +
                                       std::string(name));
    return runtime::MapWindowsPath(name);
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

bool WriteAll(int descriptor, std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = write(descriptor, data.data(), data.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data.remove_prefix(size_t(count));
    }
    return true;
}

// Every missing folder down to `folder` is made with mode 0700 (the prefix and the drive
// folders among them).
bool EnsureFolder(const fs::path& folder) {
    fs::path partial;
    for (const auto& component : folder) {
        partial /= component;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            break;
    }
    std::error_code error;
    return fs::is_directory(folder, error);
}

// A settings file kept as a symbolic link (into a folder of dotfiles, say) stays a link: the
// save writes the file it points to, even when that file does not exist yet.
fs::path FollowLinks(fs::path path) {
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(path, error))
            return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// The temporary file a save writes, opened and locked for this save. One name per settings
// file, so a save that was killed part-way leaves at most this one file, which the next save
// takes over. The lock keeps two processes saving at once off each other's file.
class SaveFile {
  public:
    explicit SaveFile(fs::path path) : m_path(std::move(path)) {}
    ~SaveFile() {
        if (m_descriptor >= 0) {
            if (!m_renamed)
                unlink(m_path.c_str());
            close(m_descriptor);
        }
    }
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Empty when the file is open, locked and empty; else why not.
    std::string Open() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int descriptor =
                open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (descriptor < 0) {
                if (errno != ELOOP)
                    return ErrorText(errno);
                unlink(m_path.c_str()); // a link in its place is not followed, but removed
                continue;
            }
            struct stat opened {};
            if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) ||
                opened.st_nlink != 1 || opened.st_uid != geteuid()) {
                close(descriptor);
                unlink(m_path.c_str());
                continue;
            }
            if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                close(descriptor);
                return error == EWOULDBLOCK ? "another save is in progress" : ErrorText(error);
            }
            // Another save may have finished between the open and the lock, taking this very
            // file as its settings file: then the name is free again, or another file's.
            struct stat named {};
            if (lstat(m_path.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
                named.st_ino != opened.st_ino) {
                close(descriptor);
                continue;
            }
            if (ftruncate(descriptor, 0) != 0) {
                const int error = errno;
                close(descriptor);
                return ErrorText(error);
            }
            m_descriptor = descriptor;
            return {};
        }
        return "the temporary file " + m_path.string() + " keeps changing";
    }

    int Descriptor() const { return m_descriptor; }

    // Takes the target's name; the lock is held until then.
    bool RenameTo(const fs::path& target) {
        m_renamed = rename(m_path.c_str(), target.c_str()) == 0;
        return m_renamed;
    }

  private:
    fs::path m_path;
    int m_descriptor = -1;
    bool m_renamed = false;
};

// Replaces the file in one step: the new contents go to the temporary file beside it, reach
// the disk, and then take the file's name, so a crash leaves either the old file or the new
// one, never a part of it. A file that exists keeps its permissions; a new one is 0600.
// Empty on success, else why it failed.
std::string ReplaceFile(const fs::path& givenPath, std::string_view contents, bool existed) {
    const fs::path path = FollowLinks(givenPath);
    const fs::path folder = path.parent_path();
    if (!EnsureFolder(folder))
        return "its folder cannot be made";

    mode_t mode = 0600;
    if (existed) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0 || access(path.c_str(), W_OK) != 0)
            return ErrorText(errno);
        mode = status.st_mode & 07777;
    }

    SaveFile temporary(win32::detail::SaveTemporaryPath(path));
    if (std::string failure = temporary.Open(); !failure.empty())
        return failure;
    const int descriptor = temporary.Descriptor();
    if (!WriteAll(descriptor, contents) || fchmod(descriptor, mode) != 0 || fsync(descriptor) != 0)
        return ErrorText(errno);
    if (!temporary.RenameTo(path))
        return ErrorText(errno);
    // The rename itself reaches the disk with the folder.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
    return {};
}

} // namespace

// GetWindowsDirectoryA (kernel32)
UINT GetWindowsDirectoryA(char* buffer, UINT size) {
    const UINT length = UINT(std::strlen(win32::WindowsDirectory));
    if (!buffer || size <= length)
        return length + 1;
    std::memcpy(buffer, win32::WindowsDirectory, length + 1);
    return length;
}

// GetPrivateProfileStringA (kernel32)
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                               char* returned, DWORD size, const char* fileName) {
    if (!returned || size == 0)
        return 0;
    std::string_view result = runtime::TrimTrailingBlanks(defaultText ? defaultText : "");
    std::string contents;
    if (section && key && fileName &&
        win32::ReadHostFile(ProfileHostPath(fileName), "settings file", contents) ==
            HostFile::Read) {
        if (const auto value = win32::detail::FindProfileValue(contents, section, key))
            result = *value;
    }
    const size_t count = std::min<size_t>(result.size(), size - 1);
    std::memcpy(returned, result.data(), count);
    returned[count] = '\0';
    return DWORD(count);
}

// WritePrivateProfileStringA (kernel32)
// A failure is logged (once) with its reason: the program does not look at the result.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
    if (!section || !key || !fileName)
        return FALSE;
    const fs::path path = ProfileHostPath(fileName);
    auto fail = [&](const std::string& why) {
        win32::detail::WarnOnce("settings file " + path.string() + " could not be written: " + why);
        return FALSE;
    };
    std::string contents;
    const HostFile state = win32::ReadHostFile(path, "settings file", contents);
    if (state == HostFile::Unreadable)
        return fail("it is not a regular file, or cannot be read");
    const std::optional<std::string> updated =
        win32::detail::SetProfileValue(contents, section, key, value);
    if (!updated)
        return FALSE; // a text the file cannot hold: the caller's mistake, not the file's
    if (*updated == contents && (state == HostFile::Read || !value))
        return TRUE; // the file already says so
    const std::string failure = ReplaceFile(path, *updated, state == HostFile::Read);
    return failure.empty() ? TRUE : fail(failure);
}
