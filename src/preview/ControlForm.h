#pragma once
#include "platform/controls/FXLabel.h"
#include "platform/controls/Msghook.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include <cstdint>

// The "/P" form: never shown. Its picture label is moved into the preview window that
// RunState.ParentWindow names, and each tick of Timer1 slides the picture across it, until
// that window is gone or the label's window is sent WM_CLOSE.
class ControlForm : public forms::Form {
  public:
    ControlForm();

    // Controls, in the form's order.
    forms::Timer Timer1{*this};
    controls::FXLabel FXLabel1{*this};
    controls::Msghook Msghook1{*this};

    int16_t PosX = 0;  // the picture's left inside the label, pixels
    int16_t PosY = 0;  // its top, pixels
    int16_t Speed = 0; // pixels added to PosX per tick

    void Form_Load() override;
    void Timer1_Timer();
    void Msghook1_Message(int32_t Msg);
    void FXLabel1_EffectEvent();
};
