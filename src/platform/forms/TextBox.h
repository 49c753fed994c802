#pragma once
#include "platform/forms/Control.h"
#include <string>

namespace forms {

// TextBox: code-page text, password character, focus. KeyPress runs for a key that gives a
// character before the box takes it; the handler may change KeyAscii, 0 discards the key.
class TextBox : public Control {
  public:
    explicit TextBox(Form& form);
    void SetText(const std::string& text);
    std::string Text() const;
    void SetPasswordChar(char c); // 0: none

  protected:
    void TakeChangedKey(int16_t keyAscii) override;
};

} // namespace forms
