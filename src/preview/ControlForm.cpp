#include "preview/ControlForm.h"

#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Random.h"
#include "platform/win32/user32.h"
#include "startup/RunState.h"

#include <cmath>

namespace {

constexpr int32_t WM_CLOSE = 16;
constexpr int WrapAfter = 150; // the right end of the slide: past it the picture starts again
constexpr int WrapTo = -80;    // wholly left of the label: the picture is 80 pixels wide

// floor(factor * r + 1): a whole number from 1 to factor, each equally likely.
int16_t RandomWhole(int factor) {
    return static_cast<int16_t>(std::floor(factor * static_cast<double>(runtime::Rnd()) + 1.0));
}

} // namespace

ControlForm::ControlForm() {
    SetBorderStyle(forms::BorderStyle::None);
    SetControlBox(false);
    SetMinMaxButtons(false);
    SetShowInTaskbar(false);

    Timer1.SetInterval(66);
    Timer1.SetEnabled(true);
    Timer1.OnTimer = [this] { Timer1_Timer(); };

    FXLabel1.SetPicture(":/assets/preview.bmp");
    FXLabel1.EffectEvent = [this] { FXLabel1_EffectEvent(); };

    Msghook1.Message = [this](int32_t Msg) { Msghook1_Message(Msg); };
}

void ControlForm::Form_Load() {
    Msghook1.SetProperty(1, static_cast<int32_t>(FXLabel1.hWnd()));
    Msghook1.SetProperty(3, int16_t{WM_CLOSE}, true);

    RECT client{};
    const HWND preview = static_cast<HWND>(RunState.ParentWindow);
    GetClientRect(preview, &client);
    // The label takes the client area's size in pixels. Products of an X window's size (at most
    // 16 bits) and a twips factor: wide enough not to overflow.
    const int64_t width =
        (static_cast<int64_t>(client.right) - client.left) * RunState.TwipsPerPixelX;
    const int64_t height =
        (static_cast<int64_t>(client.bottom) - client.top) * RunState.TwipsPerPixelY;
    FXLabel1.Move(0, 0, static_cast<double>(width), static_cast<double>(height));

    // The root window is a window too, but a preview put there would cover the whole desktop
    // in black for as long as the root exists, that is, until the process is killed. It gets
    // nothing: the first tick ends the preview, as for a handle that names no window.
    if (preview != 0 && preview == GetDesktopWindow()) {
        RunState.PreviewActive = 0;
    } else {
        SetParent(FXLabel1.hWnd(), preview);
        RunState.PreviewActive = -1;
    }

    PosX = 0;
    PosY = RandomWhole(50);
    Speed = RandomWhole(8);
}

void ControlForm::Timer1_Timer() {
    const BOOL w = IsWindow(static_cast<HWND>(RunState.ParentWindow));
    if (w == 0 || RunState.PreviewActive != -1) {
        forms::Unload(*this);
        return;
    }
    PosX = static_cast<int16_t>(PosX + Speed);
    if (PosX > WrapAfter) {
        Speed = RandomWhole(8);
        PosX = WrapTo;
        PosY = RandomWhole(50);
    }
    FXLabel1.SetProperty(67, PosX);
    FXLabel1.SetProperty(68, PosY);
    forms::DoEvents();
}

void ControlForm::Msghook1_Message(int32_t Msg) {
    if (Msg != WM_CLOSE)
        return;
    SetParent(FXLabel1.hWnd(), hWnd());
    RunState.PreviewActive = 0;
}

void ControlForm::FXLabel1_EffectEvent() {
    Timer1.SetEnabled(true);
}
