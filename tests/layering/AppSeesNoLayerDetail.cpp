// Compiled with the include folders glisk_app passes on: the forms' public headers are found,
// the run-time's detail headers (the layer's own business) are not.
#include "platform/forms/Form.h"
#include "platform/runtime/detail/RegularFile.h"
