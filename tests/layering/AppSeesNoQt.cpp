// Compiled with the include folders of glisk_app's own files: the forms' public headers are
// found, the toolkit's are not (the layer keeps Qt to itself).
#include "platform/forms/Form.h"
#include <QWidget>
