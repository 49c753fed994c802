#include "platform/forms/HScrollBar.h"

#include "platform/forms/Events.h"
#include <QScrollBar>
#include <algorithm>

namespace forms {

namespace {
QScrollBar* Bar(QWidget* widget) {
    return static_cast<QScrollBar*>(widget);
}
} // namespace

// Without tracking, Qt moves only the slider position while the thumb is dragged and sets the
// value when it is released: valueChanged is then exactly the committed change.
HScrollBar::HScrollBar(Form& form) : Control(form, new QScrollBar(Qt::Horizontal)) {
    QScrollBar* bar = Bar(m_widget);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setTracking(false);
    bar->setRange(0, 32767);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(0);
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this] { RunChange(); });
}

void HScrollBar::SetMin(int16_t value) {
    Bar(m_widget)->setMinimum(value);
}
void HScrollBar::SetMax(int16_t value) {
    Bar(m_widget)->setMaximum(value);
}
int16_t HScrollBar::Min() const {
    return static_cast<int16_t>(Bar(m_widget)->minimum());
}
int16_t HScrollBar::Max() const {
    return static_cast<int16_t>(Bar(m_widget)->maximum());
}

void HScrollBar::SetValue(int16_t value) {
    QScrollBar* bar = Bar(m_widget);
    bar->setValue(std::clamp<int>(value, bar->minimum(), bar->maximum()));
}

int16_t HScrollBar::Value() const {
    return static_cast<int16_t>(Bar(m_widget)->value());
}

void HScrollBar::SetSmallChange(int16_t step) {
    Bar(m_widget)->setSingleStep(std::max<int>(1, step));
}
void HScrollBar::SetLargeChange(int16_t step) {
    Bar(m_widget)->setPageStep(std::max<int>(1, step));
}

void HScrollBar::RunChange() {
    if (!Change)
        return;
    HandlerScope scope;
    Change();
}

} // namespace forms
