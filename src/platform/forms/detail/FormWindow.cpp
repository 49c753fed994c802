#include "platform/forms/detail/FormWindow.h"

#include "platform/forms/CommandButton.h"
#include "platform/forms/Control.h"
#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/Fonts.h"
#include "platform/forms/detail/FormsState.h"
#include "platform/forms/detail/InputCodes.h"
#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace forms {

FormWindow::FormWindow(Form& form) : m_form(form) {
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
    setAutoFillBackground(true);
    setFont(FormFont("MS Sans Serif", 8));
}

FormWindow::~FormWindow() {
    // No one may read the kept image through the surface once it goes.
    if (m_keptSurface)
        m_keptSurface->Attach(nullptr, 0, 0, 0);
}

void FormWindow::SetAutoRedraw(bool on) {
    m_autoRedraw = on;
    if (!on)
        update();
}

// The kept image is made when the DC is first asked for with AutoRedraw on, of the inner size
// in the back colour, and made afresh when that size has changed: a form that never draws on
// itself keeps no image.
HDC FormWindow::KeptImageDC() {
    if (m_autoRedraw && (m_keptImage.isNull() || m_keptImage.size() != size())) {
        m_keptImage = QImage(size(), QImage::Format_RGB32);
        m_keptImage.fill(palette().color(QPalette::Window));
        if (!m_keptSurface)
            m_keptSurface = std::make_shared<gdi::Surface>();
        m_keptSurface->Attach(reinterpret_cast<uint32_t*>(m_keptImage.bits()), m_keptImage.width(),
                              m_keptImage.height(),
                              static_cast<int>(m_keptImage.bytesPerLine() / 4));
        if (!m_keptDC)
            m_keptDC = std::make_unique<gdi::DeviceContext>();
        m_keptDC->Select(m_keptSurface);
    }
    return m_keptDC ? m_keptDC->Handle() : 0;
}

void FormWindow::paintEvent(QPaintEvent* event) {
    if (m_keptImage.isNull())
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, m_keptImage);
}

void FormWindow::MarkShown() {
    m_shownOrder = ++detail::State().shownCount;
}

void FormWindow::SetDefaultButton(CommandButton* button, bool on) {
    if (on)
        m_defaultButton = button;
    else if (m_defaultButton == button)
        m_defaultButton = nullptr;
}

void FormWindow::SetCancelButton(CommandButton* button, bool on) {
    if (on)
        m_cancelButton = button;
    else if (m_cancelButton == button)
        m_cancelButton = nullptr;
}

namespace {

// The access key of a caption: the character after a single "&", upper-cased; 0 if none.
char16_t AccessKeyOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1).toUpper().unicode();
        ++i;
    }
    return 0;
}

} // namespace

bool FormWindow::HandleDefaultKeys(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Alt with a button's access key clicks that button.
    if (modifiers == Qt::AltModifier && event.key() >= Qt::Key_Space &&
        event.key() <= Qt::Key_AsciiTilde) {
        const char16_t key = QChar(static_cast<char16_t>(event.key())).toUpper().unicode();
        for (Control* control : m_form.Controls()) {
            auto* button = qobject_cast<QAbstractButton*>(detail::WidgetOf(*control));
            if (button && button->isVisible() && button->isEnabled() &&
                AccessKeyOf(button->text()) == key) {
                button->click();
                return true;
            }
        }
        return false;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    CommandButton* button = nullptr;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        button = m_defaultButton;
    else if (event.key() == Qt::Key_Escape)
        button = m_cancelButton;
    if (!button || !detail::WidgetOf(*button)->isEnabled())
        return false;
    static_cast<QAbstractButton*>(detail::WidgetOf(*button))->click();
    return true;
}

// A close request from the window system or the close button unloads the form; a cancelled
// unload keeps the window open. The scope keeps the form alive until Qt is done with the
// event.
void FormWindow::closeEvent(QCloseEvent* event) {
    HandlerScope scope;
    if (!m_form.IsLoaded()) {
        event->accept();
        return;
    }
    if (Unload(m_form))
        event->accept();
    else
        event->ignore();
}

// Keys reach the window when it has the focus itself, or when a control did not take them.
// A control with its own KeyPress handler has had the key already.
void FormWindow::keyPressEvent(QKeyEvent* event) {
    if (HandleDefaultKeys(*event))
        return;
    QWidget* focus = focusWidget();
    for (Control* control : m_form.Controls()) {
        if (detail::WidgetOf(*control) == focus && control->KeyPress) {
            event->ignore();
            return;
        }
    }
    const int code = KeyAsciiOf(*event);
    if (code < 0) {
        event->ignore();
        return;
    }
    int16_t keyAscii = static_cast<int16_t>(code);
    HandlerScope scope;
    m_form.Form_KeyPress(keyAscii);
}

bool FormWindow::OverFormItself(const QPointF& position) const {
    return rect().contains(position.toPoint()) && !childAt(position.toPoint());
}

void FormWindow::mousePressEvent(QMouseEvent* event) {
    m_pressed = OverFormItself(event->position());
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && OverFormItself(event->position());
    m_pressed = false;
    if (!click)
        return;
    HandlerScope scope;
    m_form.Form_Click();
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves over a control belong to the control; they arrive here only as propagation.
    if (!OverFormItself(event->position()))
        return;
    HandlerScope scope;
    m_form.Form_MouseMove(
        ButtonMask(event->buttons()), ShiftMask(event->modifiers()),
        static_cast<float>(Screen::PixelsToTwips(event->position().x(), Screen::Axis::Across)),
        static_cast<float>(Screen::PixelsToTwips(event->position().y(), Screen::Axis::Down)));
}

} // namespace forms
