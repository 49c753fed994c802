#pragma once
#include <cstdint>
#include <string>

// The program's entry point, called once by the toolkit at process start.
void Main();
// The Windows directory ending in "\".
std::string WindowsDir();
// -1 when no top-level window has the caption as its title, 0 when one has.
int16_t NoWindowTitled(const std::string& caption);

inline constexpr const char* AppTitle = "scrnsave:Orvane Glisk!";
inline constexpr const char* RunningCaption = "vistaro running";
