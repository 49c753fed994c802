#pragma once
#include "platform/runtime/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// Numbered text-file channels (1 to 511) over Windows paths (HostPath.h).
// Failures raise RuntimeError with the run-time's numbers.

// Closes channel n; harmless when it is not open.
void CloseFile(int n);
// Only regular files open; a FIFO, device or folder at the path raises 75 without waiting.
// Opens a file for appending (created when missing with mode 0600; parent folders are not
// created).
void OpenForAppend(int n, std::string_view windowsPath);
// Opens an existing file for reading.
void OpenForInput(int n, std::string_view windowsPath);
// Writes text then CR LF.
void PrintLine(int n, std::string_view text);
// Reads the next item: items are separated by commas or line ends; a quoted text keeps its
// commas; blanks around an unquoted item are dropped.
std::string InputItem(int n);
// Reads the next item as a value: quoted gives a text, empty gives empty, a number a number.
Variant InputValue(int n);
// Reads the next item as a 16-bit whole number: empty gives 0; raises 13 for an item that is
// no number and 6 for one outside -32768 to 32767.
int16_t InputInt16(int n);
// True when channel n has no more input.
bool AtEnd(int n);
// Closes every channel (tests).
void CloseAllFiles();

} // namespace runtime
