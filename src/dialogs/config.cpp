/*
 * Edits the shared Settings in place while the dialog is open. The constructor lays out the
 * controls with starting values, and Form_Load then replaces these with what Settings holds. After
 * that the scroll bar and the two options write each change straight back to Settings. Only the Ok
 * button calls SaveSettings, so a change counts in memory before it is saved.
 */
#include "dialogs/config.h"

#include "dialogs/about.h"
#include "password/Password.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/NumberText.h"
#include "startup/Settings.h"
#include <algorithm>

config::config() {
    SetCaption("Glisk! Screen Saver");
    SetBorderStyle(forms::BorderStyle::FixedSingle);
    SetControlBox(false);
    SetMinMaxButtons(false);
    SetIcon(":/assets/icon.bmp");
    SetClientSize(4575, 3630);

    Frame1.SetCaption("How many glisk?");
    Frame1.SetFont("MS Sans Serif", 8.25, true);
    Frame1.Move(60, 60, 4425, 735);

    HScroll1.SetMin(FewestGlisk);
    HScroll1.SetMax(MostGlisk);
    // This 5 and the "10" in Label2 last only until Form_Load puts the real count in both.
    HScroll1.SetValue(5);
    HScroll1.SetSmallChange(1);
    HScroll1.SetLargeChange(1);
    HScroll1.Move(660, 270, 2655, 345);
    HScroll1.SetTabIndex(5);
    Frame1.Hold(HScroll1);

    Label2.SetCaption("10");
    Label2.SetAlignment(forms::Alignment::Center);
    Label2.SetFont("Arial", 15.75, true);
    Label2.Move(3420, 270, 465, 345);
    Frame1.Hold(Label2);

    Frame2.SetCaption("Screen Mode");
    Frame2.SetFont("MS Sans Serif", 8.25, true);
    Frame2.Move(60, 840, 4425, 705);

    // Positions inside a frame count from the frame's corner: 270, 270 here, in a frame at 60,
    // 840, comes to 330, 1110 on the form.
    Option4.SetCaption("Center in screen");
    Option4.Move(270, 270, 1485, 315);
    Option4.SetTabIndex(4);
    Frame2.Hold(Option4);

    Option3.SetCaption("Stetch to fill  the entire screen");
    Option3.Move(1890, 270, 2415, 330);
    Option3.SetTabIndex(3);
    Frame2.Hold(Option3);

    Command4.SetCaption("&About");
    Command4.Move(60, 1680, 1320, 375);
    Command4.SetTabIndex(2);

    Command3.SetCaption("&Password");
    Command3.Move(1590, 1680, 1320, 375);
    Command3.SetTabIndex(1);

    Command1.SetCaption("&Ok");
    Command1.Move(2640, 2760, 1845, 375);
    Command1.SetTabIndex(0);

    // The handlers come last: nothing set up above is an event of the user's.
    HScroll1.Change = [this] { HScroll1_Change(); };
    Option4.Click = [this] { Option4_Click(); };
    Option3.Click = [this] { Option3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command1.Click = [this] { Command1_Click(); };
}

void config::Form_Load() {
    Move(forms::Screen::Width() / 2 - ScaleWidth() / 2,
         forms::Screen::Height() / 2 - ScaleHeight() / 2);
    // CenterMode 0 is stretched and 1 is centred. With any other value neither option is picked,
    // and the value stays until the user clicks one.
    if (Settings.CenterMode == 0)
        Option3.SetValue(true);
    if (Settings.CenterMode == 1)
        Option4.SetValue(true);
    // The bar cannot show a count outside its range (only a hand-edited file holds one): it
    // shows the nearer bound, and that is the count from here on. The file keeps what it
    // holds until the settings are saved.
    Settings.GliskCount = std::clamp(Settings.GliskCount, FewestGlisk, MostGlisk);
    // The count is already clamped here, so a stored 25 shows as 10 and a stored 0 as 1.
    HScroll1.SetValue(Settings.GliskCount);
    // Set directly, so the label is right even if the bar already stood at this value and reports
    // no change.
    Label2.SetCaption(runtime::NumberText(Settings.GliskCount));
}

void config::HScroll1_Change() {
    Settings.GliskCount = HScroll1.Value();
    Label2.SetCaption(runtime::NumberText(Settings.GliskCount));
}

void config::Option4_Click() {
    Settings.CenterMode = 1;
}

void config::Option3_Click() {
    Settings.CenterMode = 0;
}

void config::Command3_Click() {
    forms::Show<Password>(forms::ShowMode::Modal);
}

void config::Command4_Click() {
    forms::Show<about>(forms::ShowMode::Modal);
    forms::DoEvents();
}

void config::Command1_Click() {
    SaveSettings();
    forms::Unload(*this);
}
