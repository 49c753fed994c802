#pragma once
// What the layer's own files (and its tests) reach of a form or control beyond the public
// face: the toolkit widgets behind them and a picture box's kept image.
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"

class QImage;
class QWidget;

namespace forms {

class FormWindow;

namespace detail {

struct Access {
    static QWidget* Widget(const Control& control) { return control.m_widget; }
    static FormWindow& Window(const Form& form) { return *form.m_window; }
    static const QImage& KeptImage(const PictureBox& box);
};

// The widget of a control.
inline QWidget* WidgetOf(const Control& control) {
    return Access::Widget(control);
}
// The top-level window of a form.
inline FormWindow& WindowOf(const Form& form) {
    return Access::Window(form);
}
QWidget* WidgetOf(const Form& form);
// The kept image of a picture box (null until AutoRedraw has been on; it stays once it
// goes off, until the box changes size).
inline const QImage& KeptImageOf(const PictureBox& box) {
    return Access::KeptImage(box);
}

} // namespace detail
} // namespace forms
