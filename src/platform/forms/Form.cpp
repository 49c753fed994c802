#include "platform/forms/Form.h"

#include "platform/forms/Control.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/Fonts.h"
#include "platform/forms/detail/FormWindow.h"
#include "platform/forms/detail/FormsState.h"
#include "platform/forms/detail/X11Hints.h"
#include "platform/runtime/detail/QtText.h"
#include "platform/win32/user32.h"
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>
#include <algorithm>

namespace forms {

// The nested loop of a modal show.
class Form::ModalLoop : public QEventLoop {};

namespace {

bool OnOffscreenPlatform() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// A window shown while another form covers the screen from above (a full-screen run) is
// made a transient of that form: a window manager stacks a transient over its parent, where
// it would otherwise put it beneath the always-on-top cover, out of the user's sight.
void KeepAboveScreenCover(FormWindow& window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* cover = dynamic_cast<FormWindow*>(widget);
        if (cover == nullptr || cover == &window || !cover->isVisible() ||
            !(cover->windowFlags() & Qt::WindowStaysOnTopHint))
            continue;
        window.winId(); // the window and its handle exist from here on
        if (window.windowHandle() != nullptr && cover->windowHandle() != nullptr)
            window.windowHandle()->setTransientParent(cover->windowHandle());
        return;
    }
}

// Every window of the program has the classic look its forms were laid out for: Qt's
// "Windows" style (bevelled controls of the sizes the stored twips allow for) on the classic
// grey of a dialog. Set once, when the first form is made.
void UseClassicLook() {
    if (QApplication::style() != nullptr &&
        QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)
        return;
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QPalette palette;
    const QColor face(192, 192, 192);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, face);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    QApplication::setPalette(palette);
    // Message boxes and any window without a font of its own: the forms' default font.
    QApplication::setFont(FormFont("MS Sans Serif", 8));
}

// A modal form is a transient of the form it was opened over (the visible form shown last),
// so that a window manager keeps it above that form and a chain of them in order.
void KeepAboveFormBeneath(FormWindow& window) {
    FormWindow* beneath = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* other = dynamic_cast<FormWindow*>(widget);
        if (other != nullptr && other != &window && other->isVisible() &&
            (beneath == nullptr || other->ShownOrder() > beneath->ShownOrder()))
            beneath = other;
    }
    if (beneath == nullptr)
        return;
    window.winId();
    if (window.windowHandle() != nullptr && beneath->windowHandle() != nullptr &&
        window.windowHandle()->transientParent() == nullptr)
        window.windowHandle()->setTransientParent(beneath->windowHandle());
}

// Takes a form out of the loaded list: window hidden, message boxes closed, timers stopped,
// slot cleared. The object itself is freed later.
void Retire(Form& form) {
    form.SetLoaded(false);
    form.MarkUnloaded();
    CloseMessageBoxesOf(form);
    form.StopTimers();
    form.HideWindow();
    detail::FormsState& state = detail::State();
    auto entry =
        std::find_if(state.loaded.begin(), state.loaded.end(),
                     [&](const detail::FormsState::LoadedForm& e) { return e.form == &form; });
    if (entry != state.loaded.end()) {
        const auto instance = state.instances.find(entry->type);
        if (instance != state.instances.end() && instance->second == &form)
            state.instances.erase(instance);
        state.loaded.erase(entry);
    }
    state.unloaded.push_back(&form);
}

} // namespace

Form::Form() : m_window(std::make_unique<FormWindow>(*this)) {
    UseClassicLook();
    // Forms end the process through the toolkit loop, never by Qt closing its last window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_window->hide();
}

Form::~Form() {
    // Controls are members of the derived form and have gone already; what is left of the
    // window goes with it.
    m_window.reset();
}

void Form::SetCaption(const std::string& caption) {
    m_caption = caption;
    m_window->setWindowTitle(runtime::detail::ToQString(caption));
    if (m_window->isVisible() && OnOffscreenPlatform())
        user32::SetOffscreenWindowTitle(hWnd(), caption);
}

void Form::SetBorderStyle(BorderStyle style) {
    m_borderStyle = style;
}
void Form::SetControlBox(bool on) {
    m_controlBox = on;
}
void Form::SetMinMaxButtons(bool on) {
    m_minMaxButtons = on;
}
void Form::SetShowInTaskbar(bool on) {
    m_showInTaskbar = on;
}

void Form::SetBackColor(uint32_t rgb) {
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(rgb & 0xFFFFFF));
    m_window->setPalette(palette);
}

void Form::SetFont(const std::string& family, double points, bool bold) {
    m_window->setFont(FormFont(family, points, bold));
}

void Form::SetIcon(const std::string& picture) {
    m_window->setWindowIcon(QIcon(runtime::detail::ToQString(picture)));
}

void Form::SetAutoRedraw(bool on) {
    m_window->SetAutoRedraw(on);
}

HDC Form::hDC() const {
    return m_window->KeptImageDC();
}

void Form::SetClientSize(double widthTwips, double heightTwips) {
    m_window->resize(std::max(1, Screen::TwipsToPixels(widthTwips, Screen::Axis::Across)),
                     std::max(1, Screen::TwipsToPixels(heightTwips, Screen::Axis::Down)));
}

// Before the window has been shown, or without a window manager, Qt knows no frame: the
// outer geometry is then the inner one.
double Form::Left() const {
    return Screen::PixelsToTwips(m_window->frameGeometry().x(), Screen::Axis::Across);
}
double Form::Top() const {
    return Screen::PixelsToTwips(m_window->frameGeometry().y(), Screen::Axis::Down);
}
double Form::Width() const {
    return Screen::PixelsToTwips(m_window->frameGeometry().width(), Screen::Axis::Across);
}
double Form::Height() const {
    return Screen::PixelsToTwips(m_window->frameGeometry().height(), Screen::Axis::Down);
}
double Form::ScaleWidth() const {
    return Screen::PixelsToTwips(m_window->width(), Screen::Axis::Across);
}
double Form::ScaleHeight() const {
    return Screen::PixelsToTwips(m_window->height(), Screen::Axis::Down);
}

void Form::Move(double left, double top) {
    m_window->move(Screen::TwipsToPixels(left, Screen::Axis::Across),
                   Screen::TwipsToPixels(top, Screen::Axis::Down));
}

void Form::Move(double left, double top, double width, double height) {
    const QRect frame = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    const int frameWidth = frame.width() - inner.width();
    const int frameHeight = frame.height() - inner.height();
    m_window->move(Screen::TwipsToPixels(left, Screen::Axis::Across),
                   Screen::TwipsToPixels(top, Screen::Axis::Down));
    m_window->resize(std::max(1, Screen::TwipsToPixels(width, Screen::Axis::Across) - frameWidth),
                     std::max(1, Screen::TwipsToPixels(height, Screen::Axis::Down) - frameHeight));
}

void Form::Refresh() {
    m_window->update();
    for (Control* control : m_controls)
        detail::WidgetOf(*control)->update();
}

HWND Form::hWnd() const {
    return static_cast<HWND>(m_window->winId());
}
bool Form::Visible() const {
    return m_window->isVisible();
}

void Form::AttachControl(Control* control) {
    m_controls.push_back(control);
}

void Form::DetachControl(Control* control) {
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
}

void Form::AttachTimer(Timer* timer) {
    m_timers.push_back(timer);
}

void Form::DetachTimer(Timer* timer) {
    m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), timer), m_timers.end());
}

void Form::StopTimers() {
    for (Timer* timer : m_timers)
        timer->Halt();
}

bool Form::CoversScreen() const {
    const QScreen* screen = m_window->screen();
    if (!screen)
        return false;
    return m_window->geometry().contains(screen->geometry());
}

void Form::ApplyWindowFlags(ShowMode mode) {
    Qt::WindowFlags flags;
    switch (m_borderStyle) {
    case BorderStyle::None:
        flags = (m_showInTaskbar ? Qt::Window : Qt::Tool) | Qt::FramelessWindowHint;
        if (CoversScreen())
            flags |= Qt::WindowStaysOnTopHint;
        break;
    case BorderStyle::FixedSingle:
    case BorderStyle::FixedDialog:
    case BorderStyle::Sizable:
        flags = m_showInTaskbar ? (m_borderStyle == BorderStyle::Sizable ? Qt::Window : Qt::Dialog)
                                : Qt::Tool;
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_controlBox) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (m_minMaxButtons)
                flags |= Qt::WindowMinMaxButtonsHint;
        }
        break;
    }
    const QSize size = m_window->size();
    const QPoint position = m_window->pos();
    const bool moved = m_window->testAttribute(Qt::WA_Moved);
    m_window->setWindowFlags(flags);
    // Changing the flags re-creates the window: keep the geometry the form has set.
    if (moved)
        m_window->move(position);
    m_window->resize(size);
    if (m_borderStyle == BorderStyle::FixedSingle || m_borderStyle == BorderStyle::FixedDialog)
        m_window->setFixedSize(size);
    m_window->setWindowModality(mode == ShowMode::Modal ? Qt::ApplicationModal : Qt::NonModal);
}

// The first control in tab order that can take the focus gets it.
void Form::FocusFirstControl() {
    Control* first = nullptr;
    std::vector<Control*> ordered;
    for (Control* control : m_controls)
        if (control->TabIndex() >= 0)
            ordered.push_back(control);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    for (size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(detail::WidgetOf(*ordered[i - 1]), detail::WidgetOf(*ordered[i]));
    for (Control* control : m_controls)
        if (control->TabIndex() < 0)
            ordered.push_back(control);
    for (Control* control : ordered) {
        QWidget* widget = detail::WidgetOf(*control);
        if (control->TakesFocus() && widget->isVisibleTo(m_window.get()) && widget->isEnabled()) {
            first = control;
            break;
        }
    }
    if (first)
        detail::WidgetOf(*first)->setFocus(Qt::TabFocusReason);
    else
        m_window->setFocus(Qt::ActiveWindowFocusReason);
}

void Form::ShowWindow(ShowMode mode) {
    if (m_window->isVisible()) {
        if (!OnOffscreenPlatform())
            m_window->raise();
        m_window->activateWindow();
    } else {
        ApplyWindowFlags(mode);
        if (!m_showInTaskbar)
            SkipTaskbar(*m_window);
        if (m_borderStyle != BorderStyle::None)
            SetTitleBarParts(*m_window, m_controlBox, m_minMaxButtons,
                             m_borderStyle == BorderStyle::Sizable);
        if (m_borderStyle == BorderStyle::None && CoversScreen()) {
            // Without a window manager showFullScreen alone keeps the old size.
            m_window->setGeometry(m_window->screen()->geometry());
            m_window->showFullScreen();
        } else {
            KeepAboveScreenCover(*m_window);
            if (mode == ShowMode::Modal)
                KeepAboveFormBeneath(*m_window);
            m_window->show();
        }
        m_window->MarkShown();
        // The offscreen platform stacks nothing and says so on every raise.
        if (!OnOffscreenPlatform())
            m_window->raise();
        m_window->activateWindow();
        FocusFirstControl();
        if (OnOffscreenPlatform())
            user32::SetOffscreenWindowTitle(hWnd(), m_caption);
        user32::RefreshGrabs();
    }
    if (mode != ShowMode::Modal || !m_loaded)
        return;
    ModalLoop loop;
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
}

void Form::HideWindow() {
    if (m_modalLoop)
        m_modalLoop->quit();
    if (!m_window->isVisible())
        return;
    const bool offscreen = OnOffscreenPlatform();
    const HWND handle = offscreen ? hWnd() : 0;
    m_window->hide();
    if (offscreen)
        user32::DestroyOffscreenWindow(handle);
}

namespace detail {

QWidget* WidgetOf(const Form& form) {
    return &WindowOf(form);
}

Form* InstanceOf(std::type_index type) {
    const auto& instances = State().instances;
    const auto found = instances.find(type);
    return found == instances.end() ? nullptr : found->second;
}

void Adopt(Form* form, std::type_index type) {
    form->SetLoaded(true);
    State().loaded.push_back({form, type});
    State().instances[type] = form;
}

void FreeUnloaded() {
    // Freeing a form may unload or free nothing else, but take the list first all the same.
    std::vector<Form*> pending;
    pending.swap(State().unloaded);
    for (Form* form : pending) {
        if (form->InModalLoop())
            State().unloaded.push_back(form);
        else
            delete form;
    }
}

} // namespace detail

bool Unload(Form& form) {
    if (!form.IsLoaded())
        return true;
    int16_t cancel = 0;
    {
        HandlerScope scope;
        form.Form_Unload(cancel);
    }
    if (cancel != 0)
        return false;
    // The handler may have unloaded the form itself.
    if (!form.IsLoaded())
        return true;
    Retire(form);
    if (HandlerScope::Depth() == 0)
        detail::FreeUnloaded();
    return true;
}

int LoadedFormCount() {
    return static_cast<int>(detail::State().loaded.size());
}

void UnloadAllForTesting() {
    while (!detail::State().loaded.empty())
        Retire(*detail::State().loaded.back().form);
    CloseMessageBoxes();
    std::vector<Form*> pending;
    pending.swap(detail::State().unloaded);
    for (Form* form : pending)
        delete form;
}

void ResetForTesting() {
    UnloadAllForTesting();
    detail::ResetState();
}

} // namespace forms
