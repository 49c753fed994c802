#pragma once

namespace win32 {

// Puts the file and registry calls' process state back to the start: every registry key
// closed, handles numbered afresh, no failure logged yet. For tests.
void ResetSystemState();

} // namespace win32
