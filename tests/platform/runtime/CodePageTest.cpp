/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, and upper-casing
 * of text held in that code page. One test runs through the whole byte range to show that nothing
 * is lost, and tables then fix single mappings. Towards the code page the conversion does not fail
 * on bad input but puts question marks in its place.
 */
#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, EveryByteSurvivesARoundTrip) {
    for (int byte = 0; byte < 256; ++byte) {
        std::string text(1, static_cast<char>(byte));
        std::string utf8 = runtime::Cp1252ToUtf8(text);
        EXPECT_EQ(runtime::Utf8ToCp1252(utf8), text) << "byte " << byte;
        // A conversion that merely copied its input would pass the round trip. The size catches
        // it, since UTF-8 needs at least two bytes for anything from 0x80 up.
        if (byte >= 0x80) {
            EXPECT_GE(utf8.size(), 2u) << "byte " << byte << " must be encoded";
        }
    }
}

// Five bytes have no character in the code page: 0x81, 0x8D, 0x8F, 0x90 and 0x9D. They map to the
// control character of the same number, which is what lets them come back unchanged.
TEST(CodePage, CharactersOfTheHighBytes) {
    const struct {
        const char* name;
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"euro", "\x80", "\u20AC"},           {"undefined 0x81", "\x81", "\u0081"},
        {"undefined 0x8D", "\x8D", "\u008D"}, {"undefined 0x8F", "\x8F", "\u008F"},
        {"undefined 0x90", "\x90", "\u0090"}, {"undefined 0x9D", "\x9D", "\u009D"},
        {"S caron", "\x8A", "\u0160"},        {"quotes", "\x93\x94", "\u201C\u201D"},
        {"trade mark", "\x99", "\u2122"},     {"Y diaeresis", "\x9F", "\u0178"},
        {"no-break space", "\xA0", "\u00A0"}, {"e acute", "\xE9", "\u00E9"},
        {"y diaeresis", "\xFF", "\u00FF"},    {"mixed", "Caf\xE9 \x80 5", "Caf\u00E9 \u20AC 5"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(runtime::Cp1252ToUtf8(row.cp1252), row.utf8) << row.name;
        EXPECT_EQ(runtime::Utf8ToCp1252(row.utf8), row.cp1252) << row.name;
    }
}

TEST(CodePage, WhatTheCodePageCannotHoldBecomesQuestionMarks) {
    const struct {
        const char* name;
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"C1 control with a 1252 character", "\u0080", "?"},
        {"Greek", "a\u03B1b", "a?b"},
        {"emoji", "\U0001F41F", "?"},
        {"stray continuation byte", "a\x80z", "a?z"},
        {"lead byte cut short", "a\xE2\x82", "a??"},
        {"lead byte at the end", "z\xC3", "z?"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong three bytes", "\xE0\x80\xAF", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"invalid lead", "\xFF\xFE", "??"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(runtime::Utf8ToCp1252(row.utf8), row.cp1252) << row.name;
}

// No single offset does this. E9 to C9 is 0x20 down, but 9A to 8A is 0x10, and FF goes to 9F. F7
// must stay, since 0x20 less is D7, the multiplication sign. Sharp s and micro have no capital in
// the code page.
TEST(CodePage, UpperCase) {
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"ascii", "c:\\windows\\glisksav.ini 09", "C:\\WINDOWS\\GLISKSAV.INI 09"},
        {"accented", "\xE0\xE9\xF1\xF6\xFE", "\xC0\xC9\xD1\xD6\xDE"},
        {"division sign stays", "\xF7", "\xF7"},
        {"s caron", "\x9A", "\x8A"},
        {"oe", "\x9C", "\x8C"},
        {"z caron", "\x9E", "\x8E"},
        {"y diaeresis", "\xFF", "\x9F"},
        {"sharp s and micro stay", "\xDF\xB5", "\xDF\xB5"},
        {"upper case stays", "ABC\xC0\x8A", "ABC\xC0\x8A"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(runtime::UCase(row.text), row.expected) << row.name;
}

} // namespace
