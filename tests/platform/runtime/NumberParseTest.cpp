/*
 * Feeds number texts to runtime::Val and compares the double that comes back, so together the rows
 * pin down how far into a text the reader goes. It skips blanks, tabs and line feeds even between
 * digits, stops at the first character that cannot continue the number, and gives 0 when no number
 * was read. The other two tests change the surroundings instead of the syntax: the C locale, and
 * texts thousands of characters long.
 */
#include "platform/runtime/NumberParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// One row of the table: name labels a failure, text goes to Val, and expected is compared exactly,
// without a tolerance.
struct ValCase {
    const char* name;
    std::string text;
    double expected;
};

// The width of a hex or octal value comes from its size, not its digit count. &H8000 is 32768,
// which fits 16 bits and is read as signed: 32768 - 65536 = -32768. &H10000 needs more than 16
// bits, so it is read as a signed 32-bit number and stays 65536. Digits that would pass 32 bits
// are left out: ten octal sevens make 0x3FFFFFFF, and an eleventh would need 33 bits.
TEST(Val, ReadsTheLeadingNumber) {
    const ValCase cases[] = {
        {"empty", "", 0},
        {"letters", "abc", 0},
        {"sign alone", "-", 0},
        {"point alone", ".", 0},
        {"sign and point", "-.", 0},
        {"exponent alone", "e5", 0},
        {"whole", "1234", 1234},
        {"fraction", "12.5", 12.5},
        {"leading point", ".5", 0.5},
        {"trailing point", "5.", 5},
        {"second point stops", "1.2.3", 1.2},
        {"plus", "+7", 7},
        {"minus", "-7", -7},
        {"minus zero reads zero", "-0", 0},
        {"leading blank", " 5", 5},
        {"saved form", " 1", 1},
        {"blanks between digits", "1 2 3 4", 1234},
        {"blank between two digits", "1 0", 10},
        {"tabs and line feeds", "\t1\n2\t.\n5", 12.5},
        {"blank after sign", "- 5", -5},
        {"trailing letters", "12abc", 12},
        {"trailing letters after 1234", "1234abc", 1234},
        {"leading zeros are decimal", "010", 10},
        {"x stops at zero", "0x1A", 0},
        {"colon first", ":1234", 0},
        {"carriage return stops", "1\r2", 1},
        {"exponent", "1e3", 1000},
        {"exponent upper case", "1E3", 1000},
        {"exponent D", "2D2", 200},
        {"exponent d", "2d-2", 0.02},
        {"exponent plus", "1.5e+2", 150},
        {"exponent with blanks", "1 e 3", 1000},
        {"exponent without digits", "1e", 1},
        {"exponent sign without digits", "1e+", 1},
        {"exponent minus without digits", "1e-x", 1},
        {"exponent stops at letters", "1e3x5", 1000},
        {"hex", "&H1A", 26},
        {"hex lower case", "&h1a", 26},
        {"hex with blanks", "& H 1 A", 26},
        {"hex 16-bit top", "&H7FFF", 32767},
        {"hex 16-bit negative", "&H8000", -32768},
        {"hex 16-bit minus one", "&HFFFF", -1},
        {"hex leading zeros still 16-bit", "&H0000FFFF", -1},
        {"hex 32-bit", "&H10000", 65536},
        {"hex 32-bit minus one", "&HFFFFFFFF", -1},
        {"hex 32-bit lowest", "&H80000000", -2147483648.0},
        {"hex too many digits stop", "&H123456789", 0x12345678},
        {"hex stops at g", "&H1G", 1},
        {"hex no digits", "&H", 0},
        {"octal", "&O17", 15},
        {"octal lower case", "&o17", 15},
        {"octal 16-bit minus one", "&O177777", -1},
        {"octal 32-bit", "&O200000", 65536},
        {"octal 32-bit minus one", "&O37777777777", -1},
        {"octal too many digits stop", "&O777777777777", 0x3FFFFFFF},
        {"octal stops at 8", "&O78", 7},
        {"ampersand alone", "&", 0},
        {"ampersand other letter", "&X12", 0},
        {"sign before ampersand", "-&H1A", 0},
        {"huge exponent", "1e999999999999999999999", std::numeric_limits<double>::infinity()},
        {"huge negative", "-9e400", -std::numeric_limits<double>::infinity()},
        {"tiny", "1e-999999", 0},
        {"zero with huge exponent", "0e99999999", 0},
    };
    for (const auto& row : cases) {
        double value = runtime::Val(row.text);
        EXPECT_EQ(value, row.expected) << row.name << ": \"" << row.text << "\"";
        // -0.0 == 0 holds, so the comparison above cannot tell them apart; the sign bit can.
        EXPECT_FALSE(std::signbit(value) && value == 0) << row.name << " gives minus zero";
    }
}

TEST(Val, IgnoresTheProcessLocale) {
    // Qt sets the C library locale from the environment; a comma locale must not change "."
    std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // A null return means the locale was not changed, so skipping here leaves nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE locale on this machine";
    EXPECT_EQ(runtime::Val("12.5"), 12.5);
    // The locale belongs to the whole process, so it is put back for later tests. EXPECT_EQ lets
    // the test run on to this line even after a mismatch.
    std::setlocale(LC_NUMERIC, old.c_str());
}

TEST(Val, LongTextsStayBounded) {
    // 5000 nines are close to 1e5000, far above the largest double of about 1.8e308, hence
    // infinity.
    std::string digits(5000, '9');
    EXPECT_EQ(runtime::Val(digits), std::numeric_limits<double>::infinity());
    // This is 1e-5001, below the smallest positive double, hence 0.
    std::string fraction = "0." + std::string(5000, '0') + "1";
    EXPECT_EQ(runtime::Val(fraction), 0);
    // The two digits sit between 20000 blanks, which must neither end the number nor use up any
    // limit on its length.
    std::string blanks(10000, ' ');
    EXPECT_EQ(runtime::Val(blanks + "42" + blanks), 42);
}

} // namespace
