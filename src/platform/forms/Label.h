#pragma once
#include "platform/forms/Control.h"
#include <string>

namespace forms {

enum class Alignment { Left, Right, Center };

// Label: a caption in the form's font.
class Label : public Control {
  public:
    explicit Label(Form& form);
    void SetAlignment(Alignment alignment);
    // Auto size: the label takes the size of its text in one line.
    void SetAutoSize(bool on);
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetFont(const std::string& family, double points, bool bold = false);

  protected:
    void Resized() override { FitText(); }

  private:
    std::string m_caption;
    bool m_autoSize = false;
    void FitText();
};

} // namespace forms
