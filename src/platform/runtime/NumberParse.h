#pragma once
#include <string_view>

namespace runtime {

// Reads the number at the start of a text, as the BASIC run-time's Val does.
// Blanks, tabs and line feeds are skipped anywhere; an optional sign, digits with at most
// one ".", an optional exponent ("E" or "D", sign, digits); or "&H" hex / "&O" octal,
// where up to four hex digits (six octal digits up to &O177777) make a 16-bit signed
// number and longer ones a 32-bit signed number. Leading zeros do not make a number octal.
// Reading stops at the first character that cannot continue the number; no number reads 0.
// A decimal number too large for a double reads as +/- infinity.
double Val(std::string_view text);

// The value of one hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);

} // namespace runtime
