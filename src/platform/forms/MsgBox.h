#pragma once
#include <string>

namespace forms {

class Form;

inline constexpr int vbCritical = 16;
inline constexpr int vbExclamation = 48;

// MsgBox: modal, an OK button; a line feed breaks the line; icon 0 none, 16 critical,
// 48 exclamation; an empty title gives App::Title(). Returns 1 (OK). A box shown while
// owner is the active form closes when owner unloads.
int MsgBox(const std::string& text, int icon = 0, const std::string& title = {});

// Closes every open message box (tests, and an owner that unloads).
void CloseMessageBoxes();

// Closes the open message boxes shown over form's window (toolkit: an unloading form).
void CloseMessageBoxesOf(const Form& form);

// Number of open message boxes (tests).
int OpenMessageBoxCount();

} // namespace forms
