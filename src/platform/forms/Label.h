#pragma once
#include "platform/forms/Control.h"
#include <string>

namespace forms {

// Label: a caption in the form's font.
class Label : public Control {
  public:
    explicit Label(Form& form);
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetFont(const std::string& family, double points, bool bold = false);

  private:
    std::string m_caption;
};

} // namespace forms
