#pragma once
#include "platform/forms/Control.h"
#include <string>

namespace forms {

// OptionButton: one of a group (the option buttons of one frame, or of the form itself) of
// which at most one is selected; none is until code or a click selects one. Click runs when
// the user selects it (mouse, Space, the arrow keys), not when code does. A caption wider than
// the stored width in the font at hand widens the button rather than being cut.
class OptionButton : public Control {
  public:
    explicit OptionButton(Form& form);
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Selecting one clears the others of its group; clearing leaves the group with none.
    void SetValue(bool selected);
    bool Value() const;

  protected:
    void Resized() override;

  private:
    std::string m_caption;
    void FitCaption();
};

} // namespace forms
