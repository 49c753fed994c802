#pragma once
#include <QLoggingCategory>

// The forms layer's diagnostics: off by default, on with QT_LOGGING_RULES="glisk.forms=true"
// (or "glisk.*=true" for every layer). Used for failures the program itself does not examine.
Q_DECLARE_LOGGING_CATEGORY(lcForms)
