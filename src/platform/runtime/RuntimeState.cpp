/*
 * Holds the one state record and resets it by assigning a fresh one, which closes open append
 * files through their unique_ptr.
 */
#include "platform/runtime/RuntimeState.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace runtime {

namespace detail {

RuntimeState& State() {
    static RuntimeState state;
    return state;
}

} // namespace detail

void ResetRuntime() {
    detail::State() = detail::RuntimeState{};
}

} // namespace runtime
