#pragma once
#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace forms {

// The character code of a key press as KeyPress reports it, or -1 when the key gives no
// character of the code page: printable characters, Return 13, Escape 27, BackSpace 8 and
// Ctrl+letter 1 to 26 count; Delete, Tab, Alt combinations and keys without text do not.
int KeyAsciiOf(const QKeyEvent& event);

// Mouse buttons held (1 left, 2 right, 4 middle) and shift state (1 Shift, 2 Ctrl, 4 Alt).
int16_t ButtonMask(Qt::MouseButtons buttons);
int16_t ShiftMask(Qt::KeyboardModifiers modifiers);

} // namespace forms
