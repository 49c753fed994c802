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

// DoEvents: runs every pending event, due timer ticks included. Inside a handler it never
// waits; at the outermost level, with no handler running, it waits for the next event when
// none is pending, so an idle wait loop costs no processor time.
void DoEvents();

// WaitForEvents: runs every pending event; when none is pending it waits for the next one,
// or for at most maxMilliseconds when that is not negative. It waits inside a handler too:
// it serves loops that only an event (or the time) can end, which would otherwise spin.
void WaitForEvents(int maxMilliseconds = -1);

// End: ends the process at once, status 0.
[[noreturn]] void End();

// The toolkit loop after Main has returned: runs while any form is loaded.
int RunUntilLastFormUnloads();

} // namespace forms
