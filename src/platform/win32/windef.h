#pragma once
// The Windows base types the program's calls use, as 32-bit Windows defines their widths.
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using REGSAM = uint32_t;

// Handles are 32-bit numbers: X window ids for windows, table indexes for the rest.
using HWND = uint32_t;
using HDC = uint32_t;
using HKEY = uint32_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
