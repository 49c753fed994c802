#include "platform/win32/advapi32.h"
#include "platform/runtime/CodePage.h"
#include "platform/win32/detail/Hive.h"
#include "platform/win32/detail/SystemState.h"
#include "platform/win32/host.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace {

using win32::detail::Hive;
using win32::detail::HiveValue;
using win32::detail::HiveValues;
using win32::detail::OpenKey;

constexpr LONG ErrorInvalidParameter = 87;

std::map<HKEY, OpenKey>& OpenKeys() {
    return win32::detail::State().openKeys;
}

// The hive file as it is now; anything but a readable regular file gives an empty hive.
Hive LoadHive() {
    std::string bytes;
    win32::ReadHostFile(win32::HivePath(), "hive", bytes);
    return Hive::Parse(bytes);
}

bool IsPredefined(HKEY key) {
    return key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA;
}

HKEY NextHandle() {
    using win32::detail::FirstKeyHandle;
    HKEY& next = win32::detail::State().nextKeyHandle;
    const auto& keys = OpenKeys();
    while (keys.count(next) || next < FirstKeyHandle || next >= HKEY_CLASSES_ROOT)
        next = next + 1 < HKEY_CLASSES_ROOT ? next + 1 : FirstKeyHandle;
    return next++;
}

} // namespace

// RegOpenKeyExA (advapi32)
// The path is relative to the key given (a root or an open key); case does not matter. The
// new handle holds the key's values as the hive file has them at this moment.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
    if (!result)
        return ErrorInvalidParameter;
    *result = 0;
    std::string path;
    if (key == HKEY_CURRENT_USER) {
    } else if (IsPredefined(key)) {
        return ERROR_FILE_NOT_FOUND;
    } else if (auto open = OpenKeys().find(key); open != OpenKeys().end()) {
        path = open->second.path;
    } else {
        return ERROR_INVALID_HANDLE;
    }

    const std::string_view sub = subKey ? subKey : "";
    if (!sub.empty()) {
        if (sub.front() == '\\' || sub.back() == '\\' || sub.find("\\\\") != std::string_view::npos)
            return ERROR_FILE_NOT_FOUND;
        path = path.empty() ? runtime::UCase(sub) : path + "\\" + runtime::UCase(sub);
    }

    Hive hive = LoadHive();
    if (!hive.HasKey(path))
        return ERROR_FILE_NOT_FOUND;
    const HKEY handle = NextHandle();
    HiveValues values = hive.TakeValues(path);
    OpenKeys()[handle] = OpenKey{std::move(path), std::move(values)};
    *result = handle;
    return ERROR_SUCCESS;
}

// RegQueryValueExA (advapi32)
// A null or empty name is the key's default value ("@" in the file). With a buffer shorter
// than the data nothing is copied: the result is ERROR_MORE_DATA and *size the size needed.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size) {
    if (reserved || (data && !size))
        return ErrorInvalidParameter;
    HiveValues rootValues;
    const HiveValues* values = nullptr;
    if (key == HKEY_CURRENT_USER) {
        rootValues = LoadHive().TakeValues("");
        values = &rootValues;
    } else if (IsPredefined(key)) {
        return ERROR_FILE_NOT_FOUND;
    } else if (auto open = OpenKeys().find(key); open != OpenKeys().end()) {
        values = &open->second.values;
    } else {
        return ERROR_INVALID_HANDLE;
    }

    const auto found = values->find(runtime::UCase(valueName ? valueName : ""));
    if (found == values->end())
        return ERROR_FILE_NOT_FOUND;
    const HiveValue* value = &found->second;

    const DWORD needed = DWORD(value->data.size());
    if (type)
        *type = value->type;
    if (!data) {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (needed > 0)
        std::memcpy(data, value->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// RegCloseKey (advapi32): the root keys need no closing and report success.
LONG RegCloseKey(HKEY key) {
    if (IsPredefined(key))
        return ERROR_SUCCESS;
    return OpenKeys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

int OpenRegistryKeyCount() {
    return int(OpenKeys().size());
}
