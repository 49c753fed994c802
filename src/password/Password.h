#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include <string>

// The change-password dialog: the new password typed twice, each character replaced by the
// plain character of the key that types it, then stored, saved and read back.
class Password : public forms::Form {
  public:
    Password();

    forms::Label Label1{*this};
    forms::Label Label2{*this};
    forms::Label Label3{*this};
    forms::TextBox NewPassword{*this};
    forms::TextBox NewPassword2{*this};
    forms::CommandButton OK{*this};
    forms::CommandButton Cancel{*this};

    void Form_Load() override;
    void OK_Click();
    void Cancel_Click();
    // Each character becomes the character its key types with no shift key, in the keyboard
    // layout active now: letters upper case, "!" the "1" of its key on a US layout, and a
    // character no key types NUL. The text keeps its length.
    std::string NormalizeKeys(const std::string& text) const;
};

// The longest password the dialog takes.
inline constexpr int MaxPasswordLength = 25;
