#pragma once
#include "platform/forms/Control.h"
#include <string>

namespace forms {

// CommandButton: a caption ("&" marks the access key) and Click.
class CommandButton : public Control {
  public:
    explicit CommandButton(Form& form);
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetFont(const std::string& family, double points, bool bold = false);
    void SetDefault(bool on); // Enter anywhere on the form clicks it
    void SetCancel(bool on);  // Esc anywhere on the form clicks it
};

} // namespace forms
