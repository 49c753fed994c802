#include "platform/runtime/Logging.h"

// Only critical messages by default, so the warnings the layer logs stay silent unless asked for.
Q_LOGGING_CATEGORY(lcRuntime, "glisk.runtime", QtCriticalMsg)
