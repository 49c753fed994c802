/*
 * Converts run-time values to numbers by strict rules. A text goes through NumericText, which
 * trims it, checks all of it against the decimal and radix forms and only then lets Val compute
 * the value, because Val alone accepts trailing characters. ToNumber turns a refusal into error 13
 * and an infinity into error 6; ToInt32 adds rounding and the 32-bit range check.
 */
#include "platform/runtime/Variant.h"

#include "platform/runtime/NumberParse.h"
#include "platform/runtime/Rounding.h"
#include "platform/runtime/RuntimeError.h"

#include <cmath>

namespace runtime {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// Whether text is a decimal number from its first character to its last.
bool IsDecimal(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "+" fail.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == text.size();
}

// "&H" with hexadecimal digits or "&O" with octal digits, and nothing else.
bool IsRadixNumber(std::string_view text) {
    // A bare "&H" has two characters and fails here, so the loops below always see at least one
    // digit.
    if (text.size() < 3 || text[0] != '&')
        return false;
    const char radix = text[1];
    const std::string_view digits = text.substr(2);
    if (radix == 'H' || radix == 'h') {
        for (const char c : digits)
            if (HexDigitValue(c) < 0)
                return false;
        return true;
    }
    if (radix == 'O' || radix == 'o') {
        for (const char c : digits)
            if (!IsOctalDigit(c))
                return false;
        return true;
    }
    return false;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::optional<double> NumericText(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // Blanks inside the text fail this check although Val would skip them: "1 2" gives nothing,
    // not 12.
    if (!IsDecimal(text) && !IsRadixNumber(text))
        return std::nullopt;
    return Val(text);
}

double Variant::Number() const {
    const double* number = std::get_if<double>(&m_value);
    return number != nullptr ? *number : 0.0;
}

std::string Variant::Text() const {
    const std::string* text = std::get_if<std::string>(&m_value);
    return text != nullptr ? *text : std::string();
}

double Variant::ToNumber() const {
    switch (GetKind()) {
    case Kind::Empty:
        return 0.0;
    case Kind::Number:
        return Number();
    case Kind::Text:
        break;
    }
    const std::optional<double> number = NumericText(std::get<std::string>(m_value));
    if (!number)
        RaiseError(ErrTypeMismatch);
    // A text such as "1e999" is well formed but converts to infinity, so it passes the check above
    // and is caught here.
    if (!std::isfinite(*number))
        RaiseError(ErrOverflow);
    return *number;
}

int32_t Variant::ToInt32() const {
    // Rounding comes before the range check: 2147483647.4 still fits, while 2147483647.5 rounds to
    // 2147483648 and overflows.
    const std::optional<int32_t> whole = RoundToInt32(ToNumber());
    if (!whole)
        RaiseError(ErrOverflow);
    return *whole;
}

} // namespace runtime
