#include "platform/forms/detail/InputCodes.h"

#include "platform/runtime/detail/QtText.h"
#include <QKeyEvent>

namespace forms {

int KeyAsciiOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return -1;
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        return -1;
    const QString text = event.text();
    if (text.size() != 1)
        return -1;
    const char16_t c = text.at(0).unicode();
    // Ctrl+letter: some platforms give the control character, others the letter itself.
    if (modifiers & Qt::ControlModifier) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return c & 0x1F;
        if (c >= 1 && c <= 26)
            return c;
        return -1;
    }
    if (c == 13 || c == 27 || c == 8)
        return c;
    if (c < 32 || c == 127)
        return -1;
    if (c < 128)
        return c;
    // Beyond ASCII: the character's code-page byte, when the code page has it.
    const std::string converted = runtime::detail::FromQString(text);
    if (converted.size() != 1 || converted[0] == '?')
        return -1;
    return static_cast<unsigned char>(converted[0]);
}

int16_t ButtonMask(Qt::MouseButtons buttons) {
    int16_t mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= 1;
    if (buttons & Qt::RightButton)
        mask |= 2;
    if (buttons & Qt::MiddleButton)
        mask |= 4;
    return mask;
}

int16_t ShiftMask(Qt::KeyboardModifiers modifiers) {
    int16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}

} // namespace forms
