/*
 * Takes a new screen saver password in two masked boxes and puts it in Settings. Form_Load centres
 * the window and empties both boxes. OK runs each entry through NormalizeKeys, compares the
 * results, tests the length and then stores, saves and reloads the settings; a failed test shows a
 * message and leaves the window open. Cancel closes it with Settings untouched.
 */
#include "password/Password.h"

#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/NumberText.h"
#include "platform/win32/user32.h"
#include "startup/Settings.h"

namespace {
constexpr uint32_t LightGrey = 0xC0C0C0;
constexpr const char* FormFace = "MS Sans Serif";
} // namespace

Password::Password() {
    SetCaption("Change  Password");
    SetBorderStyle(forms::BorderStyle::FixedSingle);
    SetControlBox(false);
    SetMinMaxButtons(false);
    // Sizes and positions are in twips, 1440 to the inch: 5265 by 1575 is 351 by 105 pixels at 96
    // dots per inch.
    SetClientSize(5265, 1575);
    SetBackColor(LightGrey);
    SetFont(FormFace, 8.25, true);

    Label1.SetCaption("Change password for Windows Screen Saver");
    Label1.SetAlignment(forms::Alignment::Center);
    Label1.SetFont(FormFace, 8.25);
    Label1.Move(135, 135, 3300, 285);

    Label2.SetCaption("New Password:");
    Label2.SetFont(FormFace, 8.25);
    Label2.Move(180, 630, 1110, 195);
    Label2.SetAutoSize(true);

    Label3.SetCaption("Confirm new password:");
    Label3.SetFont(FormFace, 8.25);
    Label3.Move(180, 1080, 1635, 195);
    Label3.SetAutoSize(true);

    NewPassword.SetPasswordChar('*');
    NewPassword.Move(1980, 630, 1605, 330);
    NewPassword.SetTabIndex(0);

    NewPassword2.SetPasswordChar('*');
    NewPassword2.Move(1980, 1080, 1605, 315);
    NewPassword2.SetTabIndex(1);

    OK.SetCaption("OK");
    OK.SetFont(FormFace, 8.25);
    OK.Move(4050, 180, 1095, 330);
    OK.SetTabIndex(2);
    OK.Click = [this] { OK_Click(); };

    Cancel.SetCaption("Cancel");
    Cancel.SetFont(FormFace, 8.25);
    Cancel.Move(4050, 585, 1095, 330);
    Cancel.SetTabIndex(3);
    Cancel.Click = [this] { Cancel_Click(); };
}

void Password::Form_Load() {
    Move(forms::Screen::Width() / 2 - ScaleWidth() / 2,
         forms::Screen::Height() / 2 - ScaleHeight() / 2);
    NewPassword.SetText("");
    NewPassword2.SetText("");
}

std::string Password::NormalizeKeys(const std::string& text) const {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // The low byte is the key code and the high byte the shift state. On a US layout "A" gives
        // 321, and 321 % 256 = 65, the same key that "a" gives, so both end as "A".
        const int16_t k = VkKeyScanA(c);
        // The remainder keeps the sign: no key (-1) passes as -1, all bits set.
        const int32_t v = k % 256;
        const UINT r = MapVirtualKeyA(static_cast<UINT>(v), MAPVK_VK_TO_CHAR);
        // A dead key's accent and a character outside the code page are left as typed.
        if ((r & 0x80000000u) != 0 || r > 0xFF)
            result += c;
        else
            result += static_cast<char>(r);
    }
    return result;
}

// The normalised texts go back into the boxes before the comparison, so "abc" and "ABC" match. Two
// empty entries pass both tests; with an empty password saver::Timer1_Timer ends a run without a
// prompt.
void Password::OK_Click() {
    NewPassword.SetText(NormalizeKeys(NewPassword.Text()));
    NewPassword2.SetText(NormalizeKeys(NewPassword2.Text()));
    if (NewPassword.Text() != NewPassword2.Text()) {
        forms::MsgBox("The new and confirmed passwords do not match. Please type them again.",
                      forms::vbCritical, "Microsoft Windows");
        return;
    }
    // Exactly 25 characters still pass; 26 are refused.
    if (NewPassword.Text().size() > static_cast<size_t>(MaxPasswordLength)) {
        forms::MsgBox("New password too long\nMaximum length " +
                          runtime::NumberTextWithSign(MaxPasswordLength) + " chars",
                      forms::vbExclamation, "Change Password");
        return;
    }
    // SaveSettings takes no argument, so the password must be in Settings before the call.
    Settings.SaverPassword = NewPassword.Text();
    forms::DoEvents();
    SaveSettings();
    forms::DoEvents();
    LoadSettings();
    forms::DoEvents();
    forms::Unload(*this);
}

void Password::Cancel_Click() {
    forms::Unload(*this);
}
