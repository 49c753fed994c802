/*
 * Asks for the saver password and reports the outcome through RunState. A match sets
 * ExitRequested, on which saver::Timer1_Timer ends the run; Cancel and the time-out discard the
 * input seen so far, so the animation goes on. Form_Load brings the cursor back for the prompt,
 * and Form_Unload hides it again.
 */
#include "password/passcheck.h"

#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/CodePage.h"
#include "startup/RunState.h"
#include "startup/Settings.h"
#include "startup/SystemHelpers.h"

passcheck::passcheck() {
    SetCaption("Windows Screen Saver");
    SetBorderStyle(forms::BorderStyle::FixedSingle);
    SetControlBox(false);
    SetMinMaxButtons(false);
    SetClientSize(3840, 1125);

    Label1.SetCaption("Type your screen saver password:");
    Label1.Move(180, 180, 2535, 330);

    Text1.SetText("");
    Text1.SetPasswordChar('*');
    Text1.Move(180, 540, 2040, 285);
    Text1.SetTabIndex(0);
    Text1.KeyPress = [this](int16_t& KeyAscii) { Text1_KeyPress(KeyAscii); };

    Command1.SetCaption("Ok");
    Command1.Move(2820, 180, 915, 330);
    Command1.SetTabIndex(1);
    Command1.Click = [this] { Command1_Click(); };

    Command2.SetCaption("Cancel");
    Command2.Move(2790, 630, 915, 330);
    Command2.SetTabIndex(2);
    Command2.Click = [this] { Command2_Click(); };

    // A wrong attempt does not restart this interval, so the 20 seconds cover all attempts
    // together.
    Timer1.SetInterval(20000);
    Timer1.OnTimer = [this] { Timer1_Timer(); };
}

void passcheck::Form_Load() {
    Move(forms::Screen::Width() / 2 - ScaleWidth() / 2,
         forms::Screen::Height() / 2 - ScaleHeight() / 2);
    RestoreCursor();
}

void passcheck::Form_Unload(int16_t& /*Cancel*/) {
    // Cleared here too, so that a close by another route than the handlers below still lets the
    // tick open a new prompt.
    RunState.PromptOpen = 0;
    HideCursor();
}

// Enter acts as Ok and never reaches the box.
void passcheck::Text1_KeyPress(int16_t& KeyAscii) {
    if (KeyAscii == 13) {
        KeyAscii = 0;
        Command1_Click();
    }
}

void passcheck::Command1_Click() {
    if (runtime::UCase(Text1.Text()) == runtime::UCase(Settings.SaverPassword)) {
        RunState.ExitRequested = 1;
        RunState.InputSeen = 1;
        RunState.PromptOpen = 0;
        forms::Unload(*this);
        return;
    }
    // PromptOpen stays 1 after a wrong password, which keeps the tick from opening a second
    // prompt.
    Text1.SetText("");
    forms::MsgBox("The password that you typed is not correct. Try typing it again.",
                  forms::vbExclamation, "Passwords");
    // The time-out may have closed the prompt, and the message with it, while the message
    // was open: there is then no box to give the focus to.
    if (IsLoaded())
        Text1.SetFocus();
}

void passcheck::Command2_Click() {
    RunState.PromptOpen = 0;
    // Left at 1 with PromptOpen at 0, this would make the tick ask again at once. The two move
    // fields start the mouse count afresh.
    RunState.InputSeen = 0;
    RunState.MoveWindowEnd = 0;
    RunState.MoveCount = 0;
    forms::Unload(*this);
}

void passcheck::Timer1_Timer() {
    RunState.PromptOpen = 0;
    RunState.InputSeen = 0;
    // Otherwise the time-out does the same as Cancel.
    RunState.ExitRequested = 0;
    RunState.MoveWindowEnd = 0;
    RunState.MoveCount = 0;
    forms::Unload(*this);
}
