#include "platform/runtime/HostPath.h"
#include "platform/runtime/CodePage.h"

#include <QString>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace runtime {

namespace {

// An environment variable, or the empty text when it is unset.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path HomeDir() {
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

// The entry of `folder` whose name equals `name` ignoring case; an exact match wins, so two
// entries that differ only in case each stay reachable. Empty when there is none.
std::string MatchEntry(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return {};
    if (std::filesystem::exists(folder / name, error))
        return name;
    const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return {};
    for (auto end = std::filesystem::directory_iterator(); entries != end;
         entries.increment(error)) {
        if (error)
            break;
        const std::string entry = entries->path().filename().string();
        if (QString::fromUtf8(entry.data(), qsizetype(entry.size()))
                .compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::filesystem::path PrefixDir() {
    std::string prefix = Environment("GLISK_PREFIX");
    if (!prefix.empty())
        return prefix;
    // XDG asks that a relative XDG_DATA_HOME be ignored.
    std::string dataHome = Environment("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome.front() == '/')
        return std::filesystem::path(dataHome) / "glisk";
    return HomeDir() / ".local" / "share" / "glisk";
}

std::filesystem::path EnsurePrefixDir() {
    const std::filesystem::path prefix = PrefixDir();
    // Each missing folder on the way is made private to the user, the prefix itself too.
    std::filesystem::path partial;
    for (const auto& component : prefix) {
        partial /= component;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            break;
    }
    return prefix;
}

std::filesystem::path MapWindowsPath(std::string_view windowsPath) {
    // The calls pass C strings: nothing after a NUL belongs to the path.
    windowsPath = windowsPath.substr(0, windowsPath.find('\0'));

    char drive = 'c';
    if (windowsPath.size() >= 2 && IsAsciiLetter(windowsPath[0]) && windowsPath[1] == ':') {
        drive = char(windowsPath[0] | 0x20);
        windowsPath.remove_prefix(2);
    }

    // Components in the host's spelling (UTF-8); "." is dropped, ".." goes back one but never
    // above the drive folder.
    std::vector<std::string> components;
    const std::string text = Cp1252ToUtf8(windowsPath);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = text.size();
        std::string component = text.substr(start, end - start);
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(std::move(component));
        }
        start = end + 1;
    }

    const std::filesystem::path driveFolder = PrefixDir() / (std::string("drive_") + drive);
    std::filesystem::path result = driveFolder;
    bool matching = true;
    for (const std::string& component : components) {
        if (matching) {
            std::string entry = MatchEntry(result, component);
            if (!entry.empty()) {
                result /= entry;
                continue;
            }
            matching = false; // below a missing entry nothing else can exist
            // The Windows directory keeps its own spelling when it is made, whatever case
            // the path that makes it uses (the program upper-cases it).
            if (drive == 'c' && result == driveFolder &&
                QString::fromUtf8(component.data(), qsizetype(component.size()))
                        .compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0) {
                result /= "Windows";
                continue;
            }
        }
        result /= component;
    }
    return result;
}

} // namespace runtime
