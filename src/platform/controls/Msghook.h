#pragma once
#include "platform/win32/windef.h"
#include <cstdint>
#include <functional>
#include <set>

namespace forms {
class Form;
}

namespace controls {

// Msghook: watches one window for the messages it is told and raises Message with the number
// of each such message the window is sent. On X11 a close request (WM_DELETE_WINDOW) sent to
// the watched window counts as WM_CLOSE (16); it is taken by the hook and goes no further.
class Msghook {
  public:
    explicit Msghook(forms::Form& form);
    ~Msghook();
    Msghook(const Msghook&) = delete;
    Msghook& operator=(const Msghook&) = delete;

    // Property 1: the window to watch, as a 32-bit number.
    void SetProperty(int number, int32_t value);
    // Property 3, indexed by a message number: whether that message is watched.
    void SetProperty(int number, int16_t index, bool value);

    std::function<void(int32_t Msg)> Message;

    // The system sends window the message: every hook that watches that window for it raises
    // Message. True when one did (the toolkit, and tests under the offscreen platform).
    static bool Deliver(HWND window, int32_t message);

  private:
    HWND m_window = 0;
    std::set<int32_t> m_watched;
};

} // namespace controls
