#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"
#include <cstdint>

// The unlock prompt of a full-screen run with a password. It only sets RunState fields; the
// frame tick acts on them. It closes on the right password, on Cancel, or 20 seconds after it
// opened.
class passcheck : public forms::Form {
  public:
    passcheck();

    forms::Label Label1{*this};
    forms::TextBox Text1{*this};
    forms::CommandButton Command1{*this};
    forms::CommandButton Command2{*this};
    forms::Timer Timer1{*this};

    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;
    void Text1_KeyPress(int16_t& KeyAscii);
    void Command1_Click();
    void Command2_Click();
    void Timer1_Timer();
};
