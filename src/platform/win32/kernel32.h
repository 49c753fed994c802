#pragma once
#include "platform/win32/windef.h"

// GetWindowsDirectoryA (kernel32): "C:\Windows". Returns the length copied, or, when the
// buffer is too small, the size needed including the NUL (nothing is copied then).
UINT GetWindowsDirectoryA(char* buffer, UINT size);

// GetPrivateProfileStringA (kernel32)
// - names match ignoring case and the blanks around them; a repeated section or key: the
//   first one counts;
// - the value comes back trimmed, with one matching pair of '' or "" quotes stripped;
// - no file, section or key: the default, less its trailing blanks; a key whose value is
//   empty: "" (not the default);
// - at most size - 1 characters are copied, then a NUL; the number copied is returned;
// - a null section or key (the program never passes one) gives the default;
// - a path that is not a regular file (folder, FIFO, device) counts as missing, and the
//   check itself never waits on it.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                               char* returned, DWORD size, const char* fileName);

// WritePrivateProfileStringA (kernel32)
// - only the key's own line changes; a new section goes at the end of the file, a new key at
//   the end of its section; a null value removes the key;
// - lines end in CR LF;
// - the new text is written to a temporary file that is then renamed over the old one, so a
//   crash leaves one whole file or the other; a new file gets mode 0600, a folder made for it
//   0700;
// - a symbolic link is followed: its target is rewritten and the link kept;
// - FALSE when the file cannot be written or the path holds something other than a regular
//   file.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);
