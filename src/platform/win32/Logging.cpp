#include "platform/win32/Logging.h"

// Only critical messages by default, so the warnings the layer logs stay silent unless asked for.
Q_LOGGING_CATEGORY(lcWin32, "glisk.win32", QtCriticalMsg)
