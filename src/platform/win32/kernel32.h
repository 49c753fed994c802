#pragma once
#include "platform/win32/windef.h"

// GetWindowsDirectoryA (kernel32): "C:\Windows". Returns the length copied, or, when the
// buffer is too small, the size needed including the NUL (nothing is copied then).
UINT GetWindowsDirectoryA(char* buffer, UINT size);

// GetPrivateProfileStringA (kernel32)
// - names match ignoring case and outer blanks; of repeated ones the first counts;
// - the value is trimmed and one matching pair of '' or "" quotes stripped;
// - nothing found: the default, right-trimmed; an empty value: "";
// - copies at most size - 1 characters and a NUL, returns the count;
// - a null section or key gives the default;
// - a non-regular file (folder, FIFO, device) reads as missing, without blocking.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                               char* returned, DWORD size, const char* fileName);

// WritePrivateProfileStringA (kernel32)
// - only the key's line changes; a new section is appended to the file, a new key to its
//   section; a null value removes the key; lines end in CR LF;
// - written to a temporary file renamed over the old, so either text is always whole; new
//   files get mode 0600, new folders 0700; a symbolic link stays, its target is rewritten;
// - FALSE when it cannot write, or the path is not a regular file.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);
