#include "platform/forms/detail/Logging.h"

// Only critical messages by default, so the warnings the layer logs stay silent unless asked for.
Q_LOGGING_CATEGORY(lcForms, "glisk.forms", QtCriticalMsg)
