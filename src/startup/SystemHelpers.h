#pragma once
#include "platform/win32/windef.h"
#include <string>

void HideCursor();
void RestoreCursor();
// A registry value below a predefined root key as text; "" on any failure.
std::string ReadRegString(HKEY root, const std::string& subKey, const std::string& valueName);
