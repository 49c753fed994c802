#include "platform/forms/MsgBox.h"

#include "platform/forms/App.h"
#include "platform/forms/Events.h"
#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/FormWindow.h"
#include "platform/forms/detail/FormsState.h"
#include "platform/runtime/detail/QtText.h"
#include "platform/win32/user32.h"
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace forms {

namespace {

std::vector<QMessageBox*>& OpenBoxes() {
    return detail::State().openBoxes;
}

QMessageBox::Icon IconOf(int icon) {
    switch (icon) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbExclamation:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

// The form window the box belongs to: the active one, else the visible form shown last.
QWidget* OwnerWindow() {
    if (QWidget* active = QApplication::activeWindow())
        if (dynamic_cast<FormWindow*>(active))
            return active;
    FormWindow* owner = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<FormWindow*>(widget);
        if (window && window->isVisible() && (!owner || window->ShownOrder() > owner->ShownOrder()))
            owner = window;
    }
    return owner;
}

} // namespace

// MsgBox: a modal box with one OK button. Rules kept:
// - icon 16 is critical, 48 exclamation, anything else none;
// - an empty title gives the application title;
// - a box shown over a form closes when that form unloads; the call then returns 1 too.
int MsgBox(const std::string& text, int icon, const std::string& title) {
    // Nothing the box's own loop runs may free the form beneath it.
    HandlerScope scope;
    QPointer<QMessageBox> box = new QMessageBox(
        IconOf(icon), runtime::detail::ToQString(title.empty() ? App::Title() : title),
        runtime::detail::ToQString(text), QMessageBox::Ok, OwnerWindow());
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    OpenBoxes().push_back(box.data());
    QMessageBox* raw = box.data();
    box->show();
    user32::RefreshGrabs();
    box->exec();
    auto& boxes = OpenBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), raw), boxes.end());
    delete box.data();
    return 1;
}

void CloseMessageBoxes() {
    const std::vector<QMessageBox*> boxes = OpenBoxes();
    for (QMessageBox* box : boxes)
        box->done(QMessageBox::Ok);
}

void CloseMessageBoxesOf(const Form& form) {
    const QWidget* owner = detail::WidgetOf(form);
    const std::vector<QMessageBox*> boxes = OpenBoxes();
    for (QMessageBox* box : boxes)
        if (box->parentWidget() == owner)
            box->done(QMessageBox::Ok);
}

int OpenMessageBoxCount() {
    return static_cast<int>(OpenBoxes().size());
}

} // namespace forms
