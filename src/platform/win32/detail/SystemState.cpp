/*
 * Keeps one process-wide record that the once-only logging and the reset both reach through
 * State().
 */
#include "platform/win32/detail/SystemState.h"
#include "platform/win32/Logging.h"
#include "platform/win32/SystemState.h"

namespace win32 {

namespace detail {

SystemState& State() {
    static SystemState state;
    return state;
}

void WarnOnce(const std::string& message) {
    if (State().warned.insert(message).second)
        qCWarning(lcWin32, "%s", message.c_str());
}

} // namespace detail

void ResetSystemState() {
    // Assigns over the same object, so references from State() stay valid.
    detail::State() = detail::SystemState{};
}

} // namespace win32
