#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"

// The settings dialog: the number of glisk and the screen mode, written into Settings as
// they change and saved by "&Ok"; "&Password" and "&About" open their dialogs over it.
class config : public forms::Form {
  public:
    config();

    forms::Frame Frame1{*this};
    forms::HScrollBar HScroll1{*this};
    forms::Label Label2{*this};
    forms::Frame Frame2{*this};
    forms::OptionButton Option4{*this};
    forms::OptionButton Option3{*this};
    forms::CommandButton Command4{*this};
    forms::CommandButton Command3{*this};
    forms::CommandButton Command1{*this};

    void Form_Load() override;
    void HScroll1_Change();
    void Option4_Click();
    void Option3_Click();
    void Command3_Click();
    void Command4_Click();
    void Command1_Click();
};

// The range of the glisk count the scroll bar offers.
inline constexpr int16_t FewestGlisk = 1;
inline constexpr int16_t MostGlisk = 10;
