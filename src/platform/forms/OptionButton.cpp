#include "platform/forms/OptionButton.h"

#include "platform/runtime/detail/QtText.h"
#include <QRadioButton>

namespace forms {

namespace {
QRadioButton* Radio(QWidget* widget) {
    return static_cast<QRadioButton*>(widget);
}
} // namespace

// Buttons of one parent widget are exclusive in Qt, which is the frame's grouping.
OptionButton::OptionButton(Form& form) : Control(form, new QRadioButton()) {
    QRadioButton* radio = Radio(m_widget);
    radio->setFocusPolicy(Qt::StrongFocus);
    radio->setAutoExclusive(true);
    QObject::connect(radio, &QRadioButton::clicked, radio, [this] { RunClick(); });
}

void OptionButton::SetCaption(const std::string& caption) {
    m_caption = caption;
    Radio(m_widget)->setText(runtime::detail::ToQString(caption));
    FitCaption();
}

void OptionButton::Resized() {
    FitCaption();
}

// The stored widths were measured in the fonts the forms name; the fallback families are a
// little wider.
void OptionButton::FitCaption() {
    const int needed = m_widget->sizeHint().width();
    if (m_widget->width() < needed)
        m_widget->resize(needed, m_widget->height());
}

std::string OptionButton::Caption() const {
    return m_caption;
}

void OptionButton::SetValue(bool selected) {
    QRadioButton* radio = Radio(m_widget);
    if (selected) {
        radio->setChecked(true);
        return;
    }
    // An exclusive group refuses to clear its selected button; clear it outside the group.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

bool OptionButton::Value() const {
    return Radio(m_widget)->isChecked();
}

} // namespace forms
