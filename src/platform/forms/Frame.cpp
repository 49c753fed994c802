#include "platform/forms/Frame.h"

#include "platform/forms/Form.h"
#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/Fonts.h"
#include "platform/runtime/detail/QtText.h"
#include <QGroupBox>

namespace forms {

namespace {
QGroupBox* Box(QWidget* widget) {
    return static_cast<QGroupBox*>(widget);
}
} // namespace

Frame::Frame(Form& form) : Control(form, new QGroupBox()) {
    m_widget->setFocusPolicy(Qt::NoFocus);
}

void Frame::SetCaption(const std::string& caption) {
    m_caption = caption;
    Box(m_widget)->setTitle(runtime::detail::ToQString(caption));
}

std::string Frame::Caption() const {
    return m_caption;
}

void Frame::SetFont(const std::string& family, double points, bool bold) {
    m_widget->setFont(FormFont(family, points, bold));
}

void Frame::Hold(Control& control) {
    QWidget* widget = detail::WidgetOf(control);
    // A widget takes its parent's font unless it has one of its own: a control without a
    // font of its own keeps the form's, not the frame caption's.
    if (!widget->testAttribute(Qt::WA_SetFont))
        widget->setFont(detail::WidgetOf(m_form)->font());
    const QPoint place = widget->pos();
    widget->setParent(m_widget);
    widget->move(place);
    widget->setVisible(control.Visible());
}

} // namespace forms
