#include "platform/forms/Control.h"

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/FormWindow.h"
#include "platform/forms/detail/InputCodes.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

namespace forms {

namespace {

// Watches a control's widget for the events the program handles: mouse moves, clicks
// (press and release over the control) and key presses.
class ControlEvents : public QObject {
  public:
    ControlEvents(Control& control, FormWindow& window, bool clickFromSignal)
        : QObject(detail::WidgetOf(control)), m_control(control), m_window(window),
          m_clickFromSignal(clickFromSignal) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != detail::WidgetOf(m_control))
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_control.RunMouseMove(ButtonMask(mouse->buttons()), ShiftMask(mouse->modifiers()),
                                   mouse->position().x(), mouse->position().y());
            return false;
        }
        // Every mouse button clicks (the wheel is no button here): pressed and released over
        // the control.
        case QEvent::MouseButtonPress:
            if (!m_clickFromSignal)
                m_pressed |= static_cast<QMouseEvent*>(event)->button();
            return false;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (m_clickFromSignal)
                return false;
            const bool inside = detail::WidgetOf(m_control)->rect().contains(mouse->position().toPoint());
            const bool click = (m_pressed & mouse->button()) && inside;
            m_pressed &= ~mouse->button();
            if (click)
                m_control.RunClick();
            return false;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_window.HandleDefaultKeys(*key))
                return true;
            return m_control.RunKeyPress(KeyAsciiOf(*key));
        }
        default:
            return false;
        }
    }

  private:
    Control& m_control;
    FormWindow& m_window;
    bool m_clickFromSignal;
    Qt::MouseButtons m_pressed;
};

} // namespace

Control::Control(Form& form, QWidget* widget) : m_form(form), m_widget(widget) {
    m_widget->setParent(detail::WidgetOf(form));
    m_widget->setMouseTracking(true);
    // Buttons report clicks through their clicked signal (mouse, Space, access key).
    m_clickFromSignal = qobject_cast<QAbstractButton*>(widget) != nullptr;
    m_widget->installEventFilter(
        new ControlEvents(*this, detail::WindowOf(form), m_clickFromSignal));
    m_form.AttachControl(this);
}

Control::~Control() {
    m_form.DetachControl(this);
    // The widget's event watch refers to this control: it goes first, with the widget.
    delete m_widget;
}

// Places and sizes are in the form's scale: twips, or pixels on a form that measures in
// pixels.
double Control::ScaleX() const {
    return m_form.ScaleModePixel() ? 1.0 : Screen::TwipsPerPixelX();
}
double Control::ScaleY() const {
    return m_form.ScaleModePixel() ? 1.0 : Screen::TwipsPerPixelY();
}

namespace {
// A place or size of the form's scale in pixels, rounded as the screen's own conversion does.
int ToPixels(double value, double scale) {
    return static_cast<int>(std::lrint(value / scale));
}
} // namespace

void Control::Move(double left, double top) {
    m_widget->move(ToPixels(left, ScaleX()), ToPixels(top, ScaleY()));
}

void Control::Move(double left, double top, double width, double height) {
    const QSize before = m_widget->size();
    m_widget->setGeometry(ToPixels(left, ScaleX()), ToPixels(top, ScaleY()),
                          std::max(0, ToPixels(width, ScaleX())),
                          std::max(0, ToPixels(height, ScaleY())));
    if (m_widget->size() != before)
        Resized();
}

double Control::Left() const {
    return m_widget->x() * ScaleX();
}
double Control::Top() const {
    return m_widget->y() * ScaleY();
}
double Control::Width() const {
    return m_widget->width() * ScaleX();
}
double Control::Height() const {
    return m_widget->height() * ScaleY();
}

void Control::SetVisible(bool visible) {
    m_visible = visible;
    m_widget->setVisible(visible);
}

bool Control::Visible() const {
    return m_visible;
}
void Control::SetEnabled(bool enabled) {
    m_widget->setEnabled(enabled);
}
void Control::ZOrder() {
    m_widget->raise();
}
// As on Windows, focus given to a control of another top-level window activates that window,
// so that typing reaches the control (a closed message box hands focus back this way).
void Control::SetFocus() {
    m_widget->setFocus(Qt::OtherFocusReason);
    QWidget* window = m_widget->window();
    if (window->isVisible() && !window->isActiveWindow())
        window->activateWindow();
}
void Control::SetTabIndex(int index) {
    m_tabIndex = index;
}
HWND Control::hWnd() const {
    return static_cast<HWND>(m_widget->winId());
}

bool Control::TakesFocus() const {
    return m_widget->focusPolicy() & Qt::TabFocus;
}

void Control::RunClick() {
    if (!Click)
        return;
    HandlerScope scope;
    Click();
}

void Control::RunMouseMove(int16_t button, int16_t shift, double xPixels, double yPixels) {
    if (!MouseMove)
        return;
    const double x = PixelScale() ? xPixels : Screen::PixelsToTwips(xPixels, Screen::Axis::Across);
    const double y = PixelScale() ? yPixels : Screen::PixelsToTwips(yPixels, Screen::Axis::Down);
    HandlerScope scope;
    MouseMove(button, shift, static_cast<float>(x), static_cast<float>(y));
}

bool Control::RunKeyPress(int code) {
    if (!KeyPress || code < 0)
        return false;
    int16_t keyAscii = static_cast<int16_t>(code);
    {
        HandlerScope scope;
        KeyPress(keyAscii);
    }
    if (keyAscii == 0)
        return true;
    if (keyAscii == code)
        return false;
    TakeChangedKey(keyAscii);
    return true;
}

} // namespace forms
