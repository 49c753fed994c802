#pragma once
#include "platform/forms/Control.h"
#include <string>

namespace forms {

// Frame: a titled group box. Controls it holds are placed in the frame's own twips, and the
// option buttons it holds form one group.
class Frame : public Control {
  public:
    explicit Frame(Form& form);
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // The caption's font; the controls inside keep their own.
    void SetFont(const std::string& family, double points, bool bold = false);
    // Moves a control of the same form into the frame; its place from then on is measured
    // from the frame's top-left corner.
    void Hold(Control& control);

  private:
    std::string m_caption;
};

} // namespace forms
