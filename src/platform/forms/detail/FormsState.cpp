/*
 * Keeps one heap-allocated state, never deleted, which a reset overwrites in place.
 */
#include "platform/forms/detail/FormsState.h"

namespace forms::detail {

FormsState& State() {
    static auto* state = new FormsState();
    return *state;
}

void ResetState() {
    State() = FormsState();
}

} // namespace forms::detail
