#pragma once
// A profile (INI) file's text, read and changed in memory. kernel32's profile calls and the fuzz
// target both come through here.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace win32::detail {

// The value of a key as GetPrivateProfileStringA gives it (blanks around it trimmed, one pair
// of surrounding quotes removed); nothing when the section or the key is missing. Names compare
// without regard to case, blanks around them trimmed.
std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key);

// The text with key=value set in the section (a null value removes the key), every other line
// as it was. Nothing when section, key or value cannot be written without changing what the
// file means (a line end anywhere, "=" in the key, "]" in the section, a key that reads as a
// comment or a header).
std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section,
                                           std::string_view key, const char* value);

// The temporary file beside a profile file that a save writes and then renames into place:
// ".<name>.glisk-save". Its name is fixed, so the save after one that was killed takes it over.
std::filesystem::path SaveTemporaryPath(const std::filesystem::path& profile);

} // namespace win32::detail
