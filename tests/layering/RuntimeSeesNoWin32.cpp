// Compiled with the include folders of glisk_runtime alone: its own header is found, the win32
// layer's above it is not.
#include "platform/runtime/CodePage.h"
#include "platform/win32/kernel32.h"
