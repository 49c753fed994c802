#pragma once
#include <string_view>

namespace runtime {

// Val: the number a text begins with, or 0. Blank, tab and line feed are ignored wherever
// they stand. Decimal: sign, digits, one point, exponent after E or D. &H and &O introduce
// hexadecimal and octal: four hex digits at most (octal: up to &O177777) give a signed
// 16-bit value (&HFFFF is -1), more give signed 32 bits. "010" is ten. Anything after the
// number is ignored; a decimal beyond a double's range is +/- infinity.
double Val(std::string_view text);

// The value of one hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);

} // namespace runtime
