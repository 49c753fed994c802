#pragma once
#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace forms {

// The code KeyPress gets for a key press, or -1 for none. A key has a code when its text is
// one code-page character (a printable one, Return 13, Esc 27, BackSpace 8) or when it is Ctrl
// with a letter (1 to 26) or with [ \ ] (27 to 29). Tab, Delete, Alt chords, Ctrl with any
// other key and keys without text give -1.
int KeyAsciiOf(const QKeyEvent& event);

// The bit sets the mouse events pass: buttons 1 left, 2 right, 4 middle; keys 1 Shift,
// 2 Ctrl, 4 Alt.
int16_t ButtonMask(Qt::MouseButtons buttons);
int16_t ShiftMask(Qt::KeyboardModifiers modifiers);

} // namespace forms
