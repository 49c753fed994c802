// Compiled with the include folders glisk_app passes on: the forms' public headers are found,
// the toolkit's are not (the layer keeps Qt to itself).
#include "platform/forms/Form.h"
#include <QWidget>
