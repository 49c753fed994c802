// The profile calls over any file: the bytes become the settings file, then a few sections
// and keys are read through small and large buffers, and one key is written and read back.
#include "platform/runtime/HostPath.h"
#include "platform/win32/kernel32.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* IniPath = "C:\\WINDOWS\\glisksav.ini";
constexpr const char* Section = "Screen Saver.Glisk! (c) Orvane Software";
const char* const Sections[] = {Section, "Other", "", "s"};
const char* const Keys[] = {"center", "gliskes", "Password", "ErrorTrace", "", "x"};
const DWORD Sizes[] = {0, 1, 3, 125};

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Never the user's own prefix: without GLISK_PREFIX the fuzzer makes a temporary one.
std::filesystem::path SettingsFile() {
    if (!std::getenv("GLISK_PREFIX")) {
        static std::string folder =
            (std::filesystem::temp_directory_path() / "glisk-fuzz-XXXXXX").string();
        Check(mkdtemp(folder.data()) != nullptr);
        setenv("GLISK_PREFIX", folder.c_str(), 1);
    }
    const std::filesystem::path path = runtime::MapWindowsPath(IniPath);
    std::filesystem::create_directories(path.parent_path());
    return path;
}

std::string Read(const char* section, const char* key, DWORD size) {
    std::vector<char> buffer(size + 1, '\xCC');
    const DWORD count =
        GetPrivateProfileStringA(section, key, "dflt ", buffer.data(), size, IniPath);
    Check(buffer[size] == '\xCC');
    if (size == 0) {
        Check(count == 0 && buffer[0] == '\xCC');
        return {};
    }
    Check(count < size && buffer[count] == '\0');
    return std::string(buffer.data(), count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = SettingsFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    std::vector<std::string> before;
    for (const char* section : Sections)
        for (const char* key : Keys) {
            const std::string full = Read(section, key, 5000);
            before.push_back(full);
            for (DWORD bufferSize : Sizes)
                Check(Read(section, key, bufferSize) ==
                      full.substr(0, bufferSize ? bufferSize - 1 : 0));
        }

    // A write changes the one key and no other value.
    if (size > 0 && (data[0] & 1)) {
        Check(WritePrivateProfileStringA(Section, "gliskes", " 9", IniPath) == TRUE);
        size_t index = 0;
        for (const char* section : Sections)
            for (const char* key : Keys) {
                const bool written =
                    std::strcmp(section, Section) == 0 && std::strcmp(key, "gliskes") == 0;
                Check(Read(section, key, 5000) == (written ? "9" : before[index]));
                ++index;
            }
    }
    return 0;
}
