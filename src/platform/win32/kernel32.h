#pragma once
#include "platform/win32/windef.h"

// GetWindowsDirectoryA (kernel32): "C:\Windows". Returns the length copied, or, when the
// buffer is too small, the size needed including the NUL (nothing is copied then).
UINT GetWindowsDirectoryA(char* buffer, UINT size);

// GetPrivateProfileStringA (kernel32)
// - section and key names compare case-insensitively, blanks around them trimmed;
// - the value is trimmed and loses one pair of surrounding quotes ('' or "");
// - a missing file, section or key gives the default (trailing blanks removed);
// - a present key with an empty value gives an empty text, not the default;
// - the text is cut to size - 1 characters and ended by a NUL; returns the count copied.
// The first of duplicate sections and keys is the one read. A null section or key is not
// supported by the program's calls and gives the default. Anything at the path but a regular
// file (a FIFO, a device, a folder) reads as no file, without waiting.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                               char* returned, DWORD size, const char* fileName);

// WritePrivateProfileStringA (kernel32)
// Sets key=value in the section, keeping every other line of the file as it was; adds a
// missing section at the end of the file and a missing key at the end of its section;
// writes CR LF line ends; replaces the file atomically (temporary file then rename), a new
// file with mode 0600 and its folder, when missing, with mode 0700. A settings file that is a
// symbolic link stays one: its target is written. A null value deletes the key. Returns FALSE
// when the file cannot be written, or what is at the path is not a regular file.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);
