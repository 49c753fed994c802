// Compiled with the include folders of glisk_win32_system alone: its own header is found, the
// window library's is not.
#include "platform/win32/kernel32.h"
#include "platform/win32/user32.h"
