/*
 * Builds a fixed-size modal box from text that the functions in program.cpp supply. The
 * constructor sets up the controls and ties the two buttons to their handlers, and Form_Load
 * places the form. One button opens the longer box on top, the other unloads this one.
 */
#include "dialogs/about.h"

#include "dialogs/program.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"

about::about() {
    SetCaption("About...");
    SetBorderStyle(forms::BorderStyle::FixedSingle);
    SetControlBox(false);
    SetMinMaxButtons(false);
    SetClientSize(3870, 2940);

    FXLabel1.SetCaption("Glisk!");
    FXLabel1.SetFont("MS Sans Serif", 24, true);
    FXLabel1.Move(45, 0, 3795, 735);

    FXLabel2.SetCaption("Screen Saver");
    FXLabel2.SetFont("MS Sans Serif", 12, true);
    FXLabel2.Move(45, 675, 3795, 375);

    // The label is held by reference, so the loop below changes the form's own members even though
    // each Line is const.
    struct Line {
        forms::Label& label;
        std::string text;
        double left, top;
    };
    for (const Line& line :
         {Line{Label1, VersionLine(), 360, 1125},
          Line{Label2, "Fish and bubbles for an idle screen", 360, 1440},
          Line{Label3, BuildLine(), 405, 1755}, Line{Label4, LicenceLine(), 405, 2070}}) {
        line.label.SetCaption(line.text);
        line.label.SetAlignment(forms::Alignment::Center);
        line.label.Move(line.left, line.top, 3075, 330);
    }

    Command2.SetCaption("&Custom Programming");
    Command2.SetFont("MS Sans Serif", 8.25, true);
    Command2.Move(270, 2475, 2085, 375);
    Command2.SetTabIndex(1);
    Command2.Click = [this] { Command2_Click(); };

    Command1.SetCaption("&Ok");
    Command1.Move(2790, 2475, 825, 375);
    Command1.SetTabIndex(0);
    Command1.Click = [this] { Command1_Click(); };
}

// Half the screen less half the form: a width of 15360 and a form 3870 wide give a left edge of
// 5745.
void about::Form_Load() {
    Move(forms::Screen::Width() / 2 - ScaleWidth() / 2,
         forms::Screen::Height() / 2 - ScaleHeight() / 2);
}

void about::Command2_Click() {
    forms::Show<program>(forms::ShowMode::Modal);
    forms::DoEvents();
}

void about::Command1_Click() {
    forms::Unload(*this);
}
