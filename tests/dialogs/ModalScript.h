#pragma once
// Acts on modal windows as they come up: each step waits until the active modal window has
// the given title, notes it, and runs its action (which usually closes that window or opens
// the next). Steps run in order, one per modal window.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ModalScript {
  public:
    struct Step {
        std::string title;
        std::function<void(QWidget& window)> action;
    };

    explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }

    // The titles of the modal windows met, in order.
    std::vector<std::string> seen;
    // The texts and icon of the message boxes met.
    std::vector<std::string> messageTexts;
    std::vector<QMessageBox::Icon> messageIcons;
    bool Done() const { return m_next == m_steps.size(); }

  private:
    void Poll() {
        if (Done())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() ||
            modal->windowTitle().toStdString() != m_steps[m_next].title)
            return;
        seen.push_back(m_steps[m_next].title);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messageTexts.push_back(box->text().toStdString());
            messageIcons.push_back(box->icon());
        }
        // The action runs outside this timer's slot (a timer's slot is not entered again by the
        // event loop of a modal window that the action opens), so the next step can still be
        // met while the action waits.
        Step step = m_steps[m_next++];
        QPointer<QWidget> window(modal);
        QTimer::singleShot(0, modal, [step, window] {
            if (window)
                step.action(*window);
        });
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};
