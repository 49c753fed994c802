#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// One byte of the code page as a Unicode character (the five bytes the code page leaves
// undefined stand for the C1 controls of the same number), and a character's byte, if it has one.
char32_t CharacterOfByte(unsigned char byte);
std::optional<unsigned char> ByteOfCharacter(char32_t character);

// Windows-1252, the program's system code page, to and from UTF-8.
// A character outside the code page becomes "?".
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

// UTF-16 code units (as a Unicode-saved file holds them) to the code page; an unpaired
// surrogate, like any character outside the code page, becomes "?".
std::string Utf16ToCp1252(std::u16string_view units);

// Upper case in the code page (the platform's UCase): a-z, and the accented letters that
// have an upper-case partner in the code page.
std::string UCase(std::string_view text);

// The two texts are equal once both are upper-cased (as UCase does), without making either.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

} // namespace runtime
