/*
 * Turns an error number into a thrown RuntimeError with a fixed description, so callers pass only
 * the number and control never comes back to them.
 */
#include "platform/runtime/RuntimeError.h"

namespace runtime {

void RaiseError(int number) {
    switch (number) {
    case ErrOverflow:
        throw RuntimeError(number, "Overflow");
    case ErrOutOfMemory:
        throw RuntimeError(number, "Out of memory");
    case ErrSubscriptOutOfRange:
        throw RuntimeError(number, "Subscript out of range");
    case ErrTypeMismatch:
        throw RuntimeError(number, "Type mismatch");
    case ErrBadFileNameOrNumber:
        throw RuntimeError(number, "Bad file name or number");
    case ErrFileNotFound:
        throw RuntimeError(number, "File not found");
    case ErrBadFileMode:
        throw RuntimeError(number, "Bad file mode");
    case ErrFileAlreadyOpen:
        throw RuntimeError(number, "File already open");
    case ErrInputPastEnd:
        throw RuntimeError(number, "Input past end of file");
    case ErrPathNotFound:
        throw RuntimeError(number, "Path not found");
    // Any number without a case of its own ends up here and is replaced by 75, so RaiseError(5)
    // throws number 75, not 5.
    default:
        throw RuntimeError(ErrPathFileAccess, "Path/File access error");
    }
}

} // namespace runtime
