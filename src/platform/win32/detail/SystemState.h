#pragma once
// Everything the system library (kernel32, advapi32, host) keeps between calls, in one record.
// It is made on first use and lives until the process ends; ResetSystemState() (SystemState.h)
// puts all of it back to the start.
#include "platform/win32/detail/Hive.h"
#include "platform/win32/windef.h"

#include <map>
#include <set>
#include <string>

namespace win32::detail {

inline constexpr HKEY FirstKeyHandle = 0x1000;

// An open registry key: its path below HKEY_CURRENT_USER and its values as the hive held them
// when it was opened.
struct OpenKey {
    std::string path;
    HiveValues values;
};

struct SystemState {
    std::map<HKEY, OpenKey> openKeys;
    HKEY nextKeyHandle = FirstKeyHandle;
    std::set<std::string> warned; // the failures logged so far, each logged once
};

SystemState& State();

// Logs a failure through lcWin32 the first time it is seen in this process.
void WarnOnce(const std::string& message);

} // namespace win32::detail
