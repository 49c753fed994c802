/*
 * Holds the one run-state record and resets it by whole-record assignment.
 */
#include "startup/RunState.h"

RunStateRecord RunState;

void ResetRunState() {
    RunState = RunStateRecord{};
}
