#pragma once
// Closing a modal window from a test: the test's own call into a message box or a modal form
// does not return until the window closes, so something else has to answer it.
#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

// Polls every 5 ms, from the moment it is made, for a modal window that is the active one
// and was not so already when the watcher was made. Once one is, the watcher notes its title
// and the texts of its labels and runs onOpen with it, inside a handler scope as a user's
// answer would run, then stops watching. It watches for one window only.
//
// By default onOpen closes every open message box.
class ModalWatcher {
  public:
    using Action = std::function<void(QWidget& modal)>;

    explicit ModalWatcher(Action onOpen = CloseMessageBoxes)
        : m_onOpen(std::move(onOpen)), m_before(QApplication::activeModalWidget()) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(5);
    }
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    static void CloseMessageBoxes(QWidget&) { forms::CloseMessageBoxes(); }

    int opened = 0;
    std::string title;
    std::string texts; // each label's text followed by a line feed

  private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_before.data() || !modal->isVisible())
            return;
        m_timer.stop();
        title = modal->windowTitle().toStdString();
        for (const QLabel* label : modal->findChildren<QLabel*>())
            texts += label->text().toStdString() + "\n";
        ++opened;
        forms::HandlerScope scope;
        m_onOpen(*modal);
    }

    Action m_onOpen;
    QPointer<QWidget> m_before;
    QTimer m_timer;
};
