#include "platform/forms/CommandButton.h"

#include "platform/forms/Form.h"
#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/Fonts.h"
#include "platform/forms/detail/FormWindow.h"
#include "platform/runtime/detail/QtText.h"
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

namespace forms {

namespace {

// Enter on a focused button clicks it, as Space does.
class Button : public QPushButton {
  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QPushButton* PushButton(QWidget* widget) {
    return static_cast<QPushButton*>(widget);
}

} // namespace

CommandButton::CommandButton(Form& form) : Control(form, new Button()) {
    QPushButton* button = PushButton(m_widget);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] { RunClick(); });
}

// "&" before a letter marks the access key (Alt+letter); "&&" is a plain "&", as in Qt.
// The form's window handles the access key itself (the same way on every platform): the
// shortcut Qt would make from the caption is dropped, so that a key never clicks twice.
void CommandButton::SetCaption(const std::string& caption) {
    QPushButton* button = PushButton(m_widget);
    button->setText(runtime::detail::ToQString(caption));
    button->setShortcut(QKeySequence());
}

std::string CommandButton::Caption() const {
    return runtime::detail::FromQString(PushButton(m_widget)->text());
}

void CommandButton::SetFont(const std::string& family, double points, bool bold) {
    m_widget->setFont(FormFont(family, points, bold));
}

void CommandButton::SetDefault(bool on) {
    detail::WindowOf(m_form).SetDefaultButton(this, on);
}
void CommandButton::SetCancel(bool on) {
    detail::WindowOf(m_form).SetCancelButton(this, on);
}

} // namespace forms
