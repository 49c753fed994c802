#pragma once
#include <QLoggingCategory>

// The win32 layer's diagnostics: off by default, on with QT_LOGGING_RULES="glisk.win32=true"
// (or "glisk.*=true" for every layer). Used for failures the program itself does not examine.
Q_DECLARE_LOGGING_CATEGORY(lcWin32)
