#include "platform/win32/kernel32.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/HostPath.h"
#include "platform/win32/host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One line of a profile file: its text runs from start to contentEnd, its own line end (CR LF,
// LF, a lone CR, or nothing on an unended last line) from contentEnd to end.
struct Line {
    size_t start = 0;
    size_t contentEnd = 0;
    size_t end = 0;
};

enum class LineKind { Other, Section, Key };

// What a line means to the profile: a section header, a key with its value, or anything else
// (blank lines, comments, text without "=") that reading skips and writing keeps.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

enum class FileState { Read, Missing, Failed };

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Section and key names compare without regard to case, in the system code page.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && runtime::UCase(a) == runtime::UCase(b);
}

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t position = 0;
    while (position < text.size()) {
        Line line;
        line.start = position;
        while (position < text.size() && text[position] != '\r' && text[position] != '\n')
            ++position;
        line.contentEnd = position;
        if (position < text.size() && text[position] == '\r')
            ++position;
        if (position < text.size() && text[position] == '\n')
            ++position;
        line.end = position;
        lines.push_back(line);
    }
    return lines;
}

ParsedLine ParseLine(std::string_view content) {
    ParsedLine parsed;
    const std::string_view text = Trim(content);
    if (text.empty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        // A header without its "]" still names a section: the rest of the line.
        std::string_view name = text.substr(1);
        name = name.substr(0, name.find(']'));
        parsed.kind = LineKind::Section;
        parsed.name = Trim(name);
        return parsed;
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.name = Trim(text.substr(0, equals));
    parsed.value = Trim(text.substr(equals + 1));
    return parsed;
}

std::string_view LineText(std::string_view text, const Line& line) {
    return text.substr(line.start, line.contentEnd - line.start);
}

// Where a section and one of its keys lie in the file; npos for what is missing. Only the first
// of duplicate sections and the first of duplicate keys count.
struct Location {
    static constexpr size_t None = size_t(-1);
    size_t sectionLine = None;
    size_t sectionEnd = None; // the line after the section's last
    size_t keyLine = None;
    std::string_view keyName;
    std::string_view value;
};

Location Find(std::string_view text, const std::vector<Line>& lines, std::string_view section,
              std::string_view key) {
    Location location;
    for (size_t index = 0; index < lines.size(); ++index) {
        const ParsedLine parsed = ParseLine(LineText(text, lines[index]));
        if (location.sectionLine == Location::None) {
            if (parsed.kind == LineKind::Section && SameName(parsed.name, section))
                location.sectionLine = index;
            continue;
        }
        if (parsed.kind == LineKind::Section) {
            location.sectionEnd = index;
            return location;
        }
        if (parsed.kind == LineKind::Key && location.keyLine == Location::None &&
            SameName(parsed.name, key)) {
            location.keyLine = index;
            location.keyName = parsed.name;
            location.value = parsed.value;
        }
    }
    if (location.sectionLine != Location::None)
        location.sectionEnd = lines.size();
    return location;
}

// A bare file name lies in the Windows directory, as the profile calls have always done.
std::filesystem::path ProfileHostPath(const char* fileName) {
    std::string_view name = fileName;
    if (name.find_first_of("\\/:") == std::string_view::npos)
        return runtime::MapWindowsPath(std::string(win32::WindowsDirectory) + "\\" +
                                       std::string(name));
    return runtime::MapWindowsPath(name);
}

FileState ReadWholeFile(const std::filesystem::path& path, std::string& contents) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Failed;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return FileState::Failed;
    }
    contents.clear();
    char chunk[16384];
    for (;;) {
        const ssize_t count = read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            close(descriptor);
            return FileState::Failed;
        }
        if (count == 0)
            break;
        contents.append(chunk, size_t(count));
    }
    close(descriptor);
    return FileState::Read;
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
bool EnsureFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            break;
    }
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

// Replaces the file in one step: the new contents go to a temporary file in the same folder,
// reach the disk, and then take the old file's name, so a crash leaves either the old file or
// the new one, never a part of it. A file that exists keeps its permissions; a new one is 0600.
bool ReplaceFile(std::filesystem::path path, std::string_view contents, bool existed) {
    std::error_code error;
    if (existed && std::filesystem::is_symlink(path, error)) {
        path = std::filesystem::canonical(path, error);
        if (error)
            return false;
    }
    const std::filesystem::path folder = path.parent_path();
    if (!EnsureFolder(folder))
        return false;

    mode_t mode = 0600;
    if (existed) {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0 || access(path.c_str(), W_OK) != 0)
            return false;
        mode = status.st_mode & 07777;
    }

    std::string temporary = (folder / ".glisk-XXXXXX").string();
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    bool written =
        WriteAll(descriptor, contents) && fchmod(descriptor, mode) == 0 && fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
    return true;
}

// A text that would break the file's line structure, or read back as something else, is not
// written: line ends anywhere, "=" in a key, "]" in a section, a key that reads as a comment
// or a header.
bool Writable(std::string_view section, std::string_view key, const char* value) {
    auto hasLineEnd = [](std::string_view text) {
        return text.find_first_of("\r\n") != std::string_view::npos;
    };
    if (hasLineEnd(section) || hasLineEnd(key) || (value && hasLineEnd(value)))
        return false;
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos)
        return false;
    return key.empty() || (key.front() != ';' && key.front() != '[');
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
    std::string_view result = TrimEnd(defaultText ? defaultText : "");
    std::string contents;
    if (section && key && fileName &&
        ReadWholeFile(ProfileHostPath(fileName), contents) == FileState::Read) {
        const std::vector<Line> lines = SplitLines(contents);
        const Location location = Find(contents, lines, Trim(section), Trim(key));
        if (location.keyLine != Location::None) {
            result = location.value;
            if (result.size() >= 2 && (result.front() == '"' || result.front() == '\'') &&
                result.back() == result.front())
                result = result.substr(1, result.size() - 2);
        }
    }
    const size_t count = std::min<size_t>(result.size(), size - 1);
    std::memcpy(returned, result.data(), count);
    returned[count] = '\0';
    return DWORD(count);
}

// WritePrivateProfileStringA (kernel32)
// Only the line of the key changes (or is added, or removed for a null value); every other
// byte of the file stays as it was. An added key goes after the last non-blank line of its
// section; an added section goes at the end of the file. Lines written end in CR LF.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
    if (!section || !key || !fileName)
        return FALSE;
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    if (!Writable(sectionName, keyName, value))
        return FALSE;

    const std::filesystem::path path = ProfileHostPath(fileName);
    std::string contents;
    const FileState state = ReadWholeFile(path, contents);
    if (state == FileState::Failed)
        return FALSE;

    const std::vector<Line> lines = SplitLines(contents);
    const Location location = Find(contents, lines, sectionName, keyName);
    const std::string_view text = contents;
    std::string updated;
    if (location.keyLine != Location::None) {
        const Line& line = lines[location.keyLine];
        updated.append(text.substr(0, line.start));
        if (value) {
            updated.append(location.keyName).append("=").append(value).append("\r\n");
        }
        updated.append(text.substr(line.end));
    } else if (!value) {
        return TRUE; // nothing to delete
    } else if (location.sectionLine != Location::None) {
        size_t last = location.sectionLine;
        for (size_t index = location.sectionLine + 1; index < location.sectionEnd; ++index)
            if (!Trim(LineText(text, lines[index])).empty())
                last = index;
        const Line& line = lines[last];
        updated.append(text.substr(0, line.end));
        if (line.end == line.contentEnd)
            updated.append("\r\n"); // the unended last line of the file
        updated.append(keyName).append("=").append(value).append("\r\n");
        updated.append(text.substr(line.end));
    } else {
        updated = contents;
        if (!updated.empty() && updated.back() != '\n' && updated.back() != '\r')
            updated.append("\r\n");
        updated.append("[").append(sectionName).append("]\r\n");
        updated.append(keyName).append("=").append(value).append("\r\n");
    }
    if (state == FileState::Read && updated == contents)
        return TRUE; // the file already says so
    return ReplaceFile(path, updated, state == FileState::Read) ? TRUE : FALSE;
}
