#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace runtime {

// A value of the run-time: empty, a number (double precision) or a text (code page).
// A new value is empty.
class Variant {
  public:
    enum class Kind { Empty, Number, Text };

    Variant() = default;
    explicit Variant(double number) : m_value(number) {}
    explicit Variant(std::string text) : m_value(std::move(text)) {}

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    bool IsEmpty() const { return GetKind() == Kind::Empty; }
    // The number or the text held; the other kinds give 0 and the empty text.
    double Number() const;
    std::string Text() const;

    // The value as a number: empty gives 0, a text must spell a number (NumericText) or it
    // raises Type mismatch (13); a text beyond double precision raises Overflow (6).
    double ToNumber() const;
    // ToNumber rounded to the nearest whole number, halves to even; Overflow (6) when it does
    // not fit 32 bits.
    int32_t ToInt32() const;

    bool operator==(const Variant&) const = default;

  private:
    std::variant<std::monostate, double, std::string> m_value;
};

// The number a whole text spells, blanks and tabs around it allowed: a decimal number (sign,
// digits with at most one ".", an exponent with "E" or "D") or "&H"/"&O" digits; nothing for
// any other text, the empty one included. Too large for a double gives +/- infinity.
std::optional<double> NumericText(std::string_view text);

} // namespace runtime
