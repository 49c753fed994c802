#include "platform/runtime/CodePage.h"

#include <array>
#include <cstdint>
#include <optional>

namespace runtime {

namespace {

// The characters of the bytes 0x80 to 0x9F. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number, so
// every byte survives a round trip through UTF-8.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

char32_t CharacterOfByte(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlRange[byte - 0x80];
    return byte;
}

std::optional<unsigned char> ByteOfCharacter(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    if (character > 0x2122) // beyond the highest character of the table (the trade mark sign)
        return std::nullopt;
    for (size_t index = 0; index < HighControlRange.size(); ++index)
        if (HighControlRange[index] == character)
            return static_cast<unsigned char>(0x80 + index);
    return std::nullopt;
}

namespace {

// The byte of a character, or '?' when the code page has none.
char ByteOrQuestionMark(char32_t character) {
    const std::optional<unsigned char> byte = ByteOfCharacter(character);
    return byte ? static_cast<char>(*byte) : '?';
}

void AppendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (character >> 6)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        // Every character of the code page lies below U+10000.
        out.push_back(static_cast<char>(0xE0 | (character >> 12)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

// Decodes one well-formed UTF-8 sequence at text[position]; returns its length, or 0 when the
// byte there does not start one (stray continuation byte, overlong form, surrogate, beyond
// U+10FFFF, cut short).
size_t DecodeUtf8(std::string_view text, size_t position, char32_t& character) {
    auto byteAt = [&](size_t index) { return static_cast<unsigned char>(text[index]); };
    unsigned char lead = byteAt(position);
    size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, character = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - position < length)
        return 0;
    for (size_t index = 1; index < length; ++index) {
        unsigned char next = byteAt(position + index);
        if ((next & 0xC0) != 0x80)
            return 0;
        character = (character << 6) | (next & 0x3F);
    }
    if (character < minimum || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return 0;
    return length;
}

// Upper-case partners within the code page.
unsigned char UpperByte(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z')
        return byte - 0x20;
    // à..þ except ÷ (0xF7); ß (0xDF) and µ (0xB5) have no partner in the code page.
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
        return byte - 0x20;
    switch (byte) {
    case 0x9A: // š
        return 0x8A;
    case 0x9C: // œ
        return 0x8C;
    case 0x9E: // ž
        return 0x8E;
    case 0xFF: // ÿ
        return 0x9F;
    default:
        return byte;
    }
}

} // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char byte : text)
        AppendUtf8(out, CharacterOfByte(static_cast<unsigned char>(byte)));
    return out;
}

// Each byte that does not begin a well-formed sequence becomes one "?".
std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        char32_t character = 0;
        size_t length = DecodeUtf8(text, position, character);
        if (length == 0) {
            out.push_back('?');
            ++position;
        } else {
            out.push_back(ByteOrQuestionMark(character));
            position += length;
        }
    }
    return out;
}

std::string Utf16ToCp1252(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t index = 0; index < units.size(); ++index) {
        const char16_t unit = units[index];
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < units.size() &&
            units[index + 1] >= 0xDC00 && units[index + 1] <= 0xDFFF) {
            ++index; // a pair: a character beyond U+FFFF, never in the code page
            out.push_back('?');
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.push_back('?');
        } else {
            out.push_back(ByteOrQuestionMark(unit));
        }
    }
    return out;
}

std::string UCase(std::string_view text) {
    std::string out(text);
    for (char& byte : out)
        byte = static_cast<char>(UpperByte(static_cast<unsigned char>(byte)));
    return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t index = 0; index < a.size(); ++index)
        if (UpperByte(static_cast<unsigned char>(a[index])) !=
            UpperByte(static_cast<unsigned char>(b[index])))
            return false;
    return true;
}

} // namespace runtime
