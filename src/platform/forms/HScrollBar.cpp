#include "platform/forms/HScrollBar.h"

#include "platform/forms/Events.h"
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace forms {

namespace {

// The keys of a Windows scroll bar: Left and Up one small change down, Right and Down one up,
// Page Up and Page Down a large change, Home and End to the ends. (Qt's scroll bar inverts the
// arrows and pages for the sake of scrolled views.)
class Bar : public QScrollBar {
  public:
    Bar() : QScrollBar(Qt::Horizontal) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        SliderAction action = SliderNoAction;
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
        }
        triggerAction(action);
        event->accept();
    }
};

QScrollBar* Bar(QWidget* widget) {
    return static_cast<QScrollBar*>(widget);
}

} // namespace

// Without tracking, Qt moves only the slider position while the thumb is dragged and sets the
// value when it is released: valueChanged is then exactly the committed change.
HScrollBar::HScrollBar(Form& form) : Control(form, new class Bar()) {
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
