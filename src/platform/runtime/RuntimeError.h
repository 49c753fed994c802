#pragma once
#include <stdexcept>
#include <string>

namespace runtime {

// A run-time error of the language run-time: a number and its description text.
class RuntimeError : public std::runtime_error {
  public:
    RuntimeError(int number, const std::string& description)
        : std::runtime_error(description), m_number(number), m_description(description) {}
    int Number() const { return m_number; }
    const std::string& Description() const { return m_description; }

  private:
    int m_number;
    std::string m_description;
};

// The numbers the layer raises.
inline constexpr int ErrOverflow = 6;
inline constexpr int ErrOutOfMemory = 7;
inline constexpr int ErrSubscriptOutOfRange = 9;
inline constexpr int ErrTypeMismatch = 13;
inline constexpr int ErrBadFileNameOrNumber = 52;
inline constexpr int ErrFileNotFound = 53;
inline constexpr int ErrBadFileMode = 54;
inline constexpr int ErrFileAlreadyOpen = 55;
inline constexpr int ErrInputPastEnd = 62;
inline constexpr int ErrPathFileAccess = 75;
inline constexpr int ErrPathNotFound = 76;

// Raises the error with its number and the run-time's description text for it.
[[noreturn]] void RaiseError(int number);

} // namespace runtime
