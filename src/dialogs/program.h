#pragma once
#include "platform/controls/FXLabel.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include <string>

// The information box over the About box: what the program is, where its settings live and
// how it is built.
class program : public forms::Form {
  public:
    program();

    controls::FXLabel FXLabel1{*this};
    forms::Label Label1{*this};
    forms::Label Label2{*this};
    forms::Label Label3{*this};
    forms::CommandButton command1{*this};

    void Form_Load() override;
    void command1_Click();
};

// Texts of the two boxes, from the build and the host.
std::string VersionLine();
std::string BuildLine();
std::string LicenceLine();
// The settings file as a host path, the home folder written "~".
std::string SettingsFileText();
