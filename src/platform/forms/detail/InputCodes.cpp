#include "platform/forms/detail/InputCodes.h"

#include "platform/runtime/detail/QtText.h"
#include <QKeyEvent>

namespace forms {

namespace {

// Ctrl with a key: the control character of a letter (1 to 26) or of [ \ ] (27, 28, 29);
// nothing for any other key, digits included. Some platforms give the control character as
// the key's text, others the key's own character or no text at all.
int ControlCharacterOf(int key, char16_t text) {
    if ((text >= u'a' && text <= u'z') || (text >= u'A' && text <= u'Z'))
        return text & 0x1F;
    if (text >= 1 && text <= 29)
        return text;
    if (text == u'[' || text == u'\\' || text == u']')
        return text & 0x1F;
    if (text == 0) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return key - Qt::Key_A + 1;
        if (key == Qt::Key_BracketLeft || key == Qt::Key_Backslash || key == Qt::Key_BracketRight)
            return key & 0x1F;
    }
    return -1;
}

} // namespace

int KeyAsciiOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return -1;
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        return -1;
    const QString text = event.text();
    if (modifiers & Qt::ControlModifier)
        return ControlCharacterOf(event.key(), text.size() == 1 ? text.at(0).unicode() : 0);
    if (text.size() != 1)
        return -1;
    const char16_t c = text.at(0).unicode();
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
