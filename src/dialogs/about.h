#pragma once
#include "platform/controls/FXLabel.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"

// The About box: the program's name, four lines about this build, and "&Custom Programming"
// for the longer information box.
class about : public forms::Form {
  public:
    about();

    controls::FXLabel FXLabel1{*this};
    controls::FXLabel FXLabel2{*this};
    forms::Label Label1{*this};
    forms::Label Label2{*this};
    forms::Label Label3{*this};
    forms::Label Label4{*this};
    forms::CommandButton Command2{*this};
    forms::CommandButton Command1{*this};

    void Form_Load() override;
    void Command2_Click();
    void Command1_Click();
};
