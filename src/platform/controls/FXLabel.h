#pragma once
#include "platform/forms/Control.h"
#include <functional>
#include <string>

namespace controls {

class FXLabelWidget;

// FXLabel: a label that shows either a text in its own font, word-wrapped inside its
// rectangle, or a picture placed by two numbered properties (67 across, 68 down, in pixels
// from the label's top-left corner), clipped to the label, on black. It is a window of its
// own: its handle can be hooked and given another parent.
class FXLabel : public forms::Control {
  public:
    explicit FXLabel(forms::Form& form);

    // As any control's, twips; the label's window takes the place at once, even while its form
    // is hidden.
    void Move(double left, double top);
    void Move(double left, double top, double width, double height);

    // Code-page text; a line feed breaks the line.
    void SetCaption(const std::string& text);
    const std::string& Caption() const { return m_caption; }
    void SetFont(const std::string& face, double points, bool bold);
    // A picture from a file or a resource path (":/assets/..."); an empty path clears it.
    void SetPicture(const std::string& path);
    bool HasPicture() const;
    // Numbered settings of the label: 67 and 68 place the picture; no other number changes
    // anything (and reads as 0).
    void SetProperty(int number, double value);
    double Property(int number) const;

    // The label has no display effects, so it never raises this of its own accord.
    std::function<void()> EffectEvent;

  private:
    std::string m_caption;
    FXLabelWidget& View() const;
};

} // namespace controls
