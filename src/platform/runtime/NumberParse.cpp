#include "platform/runtime/NumberParse.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace runtime {

namespace {

// Walks the text one significant character at a time: blanks, tabs and line feeds are not
// part of the number wherever they stand, so "1 2 3 4" reads as 1234.
class Reader {
  public:
    explicit Reader(std::string_view text) : m_text(text) { SkipBlanks(); }

    bool AtEnd() const { return m_position >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_position]; }
    void Advance() {
        ++m_position;
        SkipBlanks();
    }

  private:
    void SkipBlanks() {
        while (
            m_position < m_text.size() &&
            (m_text[m_position] == ' ' || m_text[m_position] == '\t' || m_text[m_position] == '\n'))
            ++m_position;
    }

    std::string_view m_text;
    size_t m_position = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int OctalDigitValue(char c) {
    return (c >= '0' && c <= '7') ? c - '0' : -1;
}

// "&H" / "&O" digits. A value that fits 16 bits (up to &HFFFF, &O177777; leading zeros do not
// count) is a 16-bit signed number, so &HFFFF is -1; a larger one is a 32-bit signed number,
// so &HFFFFFFFF is -1. A digit that would carry the value past 32 bits cannot continue the
// number: reading stops there, as at any other character that cannot continue it.
double ReadRadix(Reader& reader, int bitsPerDigit) {
    uint64_t value = 0;
    for (;;) {
        int digit =
            bitsPerDigit == 4 ? HexDigitValue(reader.Peek()) : OctalDigitValue(reader.Peek());
        if (digit < 0)
            break;
        uint64_t next = (value << bitsPerDigit) | static_cast<uint64_t>(digit);
        if (next > 0xFFFFFFFFu)
            break;
        value = next;
        reader.Advance();
    }
    if (value <= 0xFFFFu)
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Converts a clean "[-]digits[.digits][e[-]digits]" text. The C locale is used so that the
// process locale (which Qt sets from the environment) cannot change the decimal point.
// Overflow gives +/- infinity and underflow 0, as strtod does.
double ConvertDecimal(const std::string& clean) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // Adding 0 turns -0 (from "-0" or an underflow) into 0: no number reads as minus zero.
    double value =
        cLocale ? strtod_l(clean.c_str(), nullptr, cLocale) : std::strtod(clean.c_str(), nullptr);
    return value + 0.0;
}

} // namespace

double Val(std::string_view text) {
    Reader reader(text);

    if (reader.Peek() == '&') {
        reader.Advance();
        char kind = reader.Peek();
        if (kind == 'H' || kind == 'h') {
            reader.Advance();
            return ReadRadix(reader, 4);
        }
        if (kind == 'O' || kind == 'o') {
            reader.Advance();
            return ReadRadix(reader, 3);
        }
        return 0.0;
    }

    std::string clean;
    clean.reserve(text.size() + 2);
    if (reader.Peek() == '+' || reader.Peek() == '-') {
        if (reader.Peek() == '-')
            clean.push_back('-');
        reader.Advance();
    }

    bool anyDigit = false;
    bool seenPoint = false;
    for (;;) {
        char c = reader.Peek();
        if (IsDigit(c)) {
            anyDigit = true;
            clean.push_back(c);
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            clean.push_back('.');
        } else {
            break;
        }
        reader.Advance();
    }
    if (!anyDigit)
        return 0.0;

    char marker = reader.Peek();
    if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
        reader.Advance();
        std::string exponent = "e";
        if (reader.Peek() == '+' || reader.Peek() == '-') {
            if (reader.Peek() == '-')
                exponent.push_back('-');
            reader.Advance();
        }
        bool anyExponentDigit = false;
        while (IsDigit(reader.Peek())) {
            anyExponentDigit = true;
            exponent.push_back(reader.Peek());
            reader.Advance();
        }
        // "1e" and "1e+" read as 1: an exponent without digits adds nothing.
        if (anyExponentDigit)
            clean += exponent;
    }
    return ConvertDecimal(clean);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace runtime
