#pragma once

namespace forms {

// Marks that a handler of the program is running. Every event the toolkit passes to the
// program (load, unload, clicks, keys, moves, timer ticks) runs inside one.
class HandlerScope {
  public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
    static int Depth();
};

// DoEvents: handles what is queued, timers that are due included. From inside a handler it
// returns once the queue is empty; from the top level (a wait loop) it sleeps until
// something arrives, so a loop that waits this way takes no CPU.
void DoEvents();

// WaitForEvents: runs every pending event; when none is pending it waits for the next one,
// or for at most maxMilliseconds when that is not negative. It waits inside a handler too:
// it serves loops that only an event (or the time) can end, which would otherwise spin.
void WaitForEvents(int maxMilliseconds = -1);

// End: ends the process at once, status 0.
[[noreturn]] void End();

// The event loop once Main has returned; it returns when no form is left loaded.
int RunUntilLastFormUnloads();

} // namespace forms
