#pragma once
// The HKEY_CURRENT_USER hive as regedit's text export holds it, parsed from memory. The file
// reader (advapi32) and the fuzz target both come through here.
#include "platform/win32/windef.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace win32::detail {

struct HiveValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

// A key's values by their upper-cased names ("" is the default value, "@" in the file).
using HiveValues = std::map<std::string, HiveValue>;

class Hive {
  public:
    // Reads a hive as regedit would import it: 8-bit text, or UTF-16 LE with its byte order
    // mark. What does not parse (a bad header, another root, a broken value line) is left out;
    // a later value of the same name replaces an earlier one, and "Name"=- removes it.
    // Memory and time grow in step with the size of the text.
    static Hive Parse(std::string_view bytes);

    // Paths are below HKEY_CURRENT_USER, upper-cased, "" for the root. A key exists when the
    // file names it or any key below it.
    bool HasKey(const std::string& path) const;
    // The key's values; empty for a key without any, or one that does not exist.
    HiveValues TakeValues(const std::string& path);

  private:
    std::map<std::string, HiveValues> m_keys; // only the keys the file names
};

} // namespace win32::detail
