/*
 * Wraps a QLineEdit as a control, converting its text to and from QString at each crossing. The
 * password setting changes only how text is displayed, not what Text() returns.
 */
#include "platform/forms/TextBox.h"

#include "platform/runtime/detail/QtText.h"
#include <QLineEdit>

namespace forms {

namespace {
QLineEdit* Edit(QWidget* widget) {
    // The cast is unchecked and holds because the constructor hands Control a QLineEdit.
    return static_cast<QLineEdit*>(widget);
}
} // namespace

TextBox::TextBox(Form& form) : Control(form, new QLineEdit()) {
    m_widget->setFocusPolicy(Qt::StrongFocus);
}

void TextBox::SetText(const std::string& text) {
    Edit(m_widget)->setText(runtime::detail::ToQString(text));
}

std::string TextBox::Text() const {
    return runtime::detail::FromQString(Edit(m_widget)->text());
}

void TextBox::SetPasswordChar(char c) {
    QLineEdit* edit = Edit(m_widget);
    if (c == 0) {
        edit->setEchoMode(QLineEdit::Normal);
        edit->setStyleSheet(QString());
        return;
    }
    edit->setEchoMode(QLineEdit::Password);
    // The style property takes the character's code as a number, so '*' is written as 42.
    edit->setStyleSheet(
        QStringLiteral("lineedit-password-character: %1")
            .arg(static_cast<int>(runtime::detail::ToQString(std::string(1, c)).at(0).unicode())));
}

// The handler changed the key's code: the box takes that character instead.
void TextBox::TakeChangedKey(int16_t keyAscii) {
    QLineEdit* edit = Edit(m_widget);
    if (keyAscii == 8) {
        edit->backspace();
        return;
    }
    // Control codes and 127 insert nothing, and neither does 0, the discarded key.
    if (keyAscii < 32 || keyAscii > 255 || keyAscii == 127)
        return;
    edit->insert(runtime::detail::ToQString(std::string(1, static_cast<char>(keyAscii))));
}

} // namespace forms
