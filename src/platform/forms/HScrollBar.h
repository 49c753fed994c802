#pragma once
#include "platform/forms/Control.h"
#include <cstdint>
#include <functional>

namespace forms {

// HScrollBar: a horizontal scroll bar over Min..Max. Change runs for committed changes of the
// value only: an arrow, a click beside the thumb, a key, the thumb released after a drag, or
// code setting another value. While the thumb is dragged the value stays as it was.
class HScrollBar : public Control {
  public:
    explicit HScrollBar(Form& form);
    void SetMin(int16_t value);
    void SetMax(int16_t value);
    int16_t Min() const;
    int16_t Max() const;
    // A value outside Min..Max is taken as the nearer bound.
    void SetValue(int16_t value);
    int16_t Value() const;
    void SetSmallChange(int16_t step); // arrows and arrow keys
    void SetLargeChange(int16_t step); // a click beside the thumb, Page Up and Down

    std::function<void()> Change;

  private:
    void RunChange();
};

} // namespace forms
