#pragma once

namespace runtime {

// Puts every piece of the run-time's process state back to its start: the random sequence,
// the clock (the system's again) and the file channels (all closed). For tests.
void ResetRuntime();

} // namespace runtime
