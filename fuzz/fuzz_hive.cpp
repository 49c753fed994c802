// The hive over any file: the bytes become user.reg, then a few keys are opened and values
// queried through short and long buffers; every key is closed again.
#include "platform/runtime/HostPath.h"
#include "platform/win32/advapi32.h"
#include "platform/win32/host.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const SubKeys[] = {"Control Panel\\Desktop", "Control Panel", "", "software\\other"};
const char* const Names[] = {"ScreenSaveUsePassword", "", "A", "Long", "Text"};
const DWORD Capacities[] = {0, 1, 2, 4, 255, 4096};

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Never the user's own prefix: without GLISK_PREFIX the fuzzer makes a temporary one.
std::filesystem::path HiveFile() {
    if (!std::getenv("GLISK_PREFIX")) {
        static std::string folder =
            (std::filesystem::temp_directory_path() / "glisk-fuzz-XXXXXX").string();
        Check(mkdtemp(folder.data()) != nullptr);
        setenv("GLISK_PREFIX", folder.c_str(), 1);
    }
    std::filesystem::create_directories(runtime::PrefixDir());
    return win32::HivePath();
}

void QueryAll(HKEY key) {
    for (const char* name : Names) {
        DWORD type = 0, needed = 0;
        const LONG sizeOnly = RegQueryValueExA(key, name, nullptr, &type, nullptr, &needed);
        Check(sizeOnly == ERROR_SUCCESS || sizeOnly == ERROR_FILE_NOT_FOUND);
        for (DWORD capacity : Capacities) {
            std::vector<BYTE> buffer(capacity + 1, 0xCC);
            DWORD size = capacity;
            const LONG result = RegQueryValueExA(key, name, nullptr, &type, buffer.data(), &size);
            Check(buffer[capacity] == 0xCC);
            if (sizeOnly != ERROR_SUCCESS) {
                Check(result == ERROR_FILE_NOT_FOUND);
            } else if (needed <= capacity) {
                Check(result == ERROR_SUCCESS && size == needed);
            } else {
                Check(result == ERROR_MORE_DATA && size == needed);
                for (BYTE byte : buffer)
                    Check(byte == 0xCC);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = HiveFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    for (const char* subKey : SubKeys) {
        HKEY key = 0;
        const LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key);
        Check(result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND);
        if (result != ERROR_SUCCESS)
            continue;
        QueryAll(key);
        Check(RegCloseKey(key) == ERROR_SUCCESS);
    }
    QueryAll(HKEY_CURRENT_USER);
    Check(OpenRegistryKeyCount() == 0);
    return 0;
}
