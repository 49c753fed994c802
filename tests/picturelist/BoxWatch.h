#pragma once
// Records every message box the code under test opens and closes it at once, so that a
// routine that shows one returns by itself.
#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

struct SeenBox {
    std::string title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class BoxWatch {
  public:
    BoxWatch() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            m_seen.push_back(
                {box->windowTitle().toStdString(), box->text().toStdString(), box->icon()});
            box->done(QMessageBox::Ok);
        });
        m_poll.start(2);
    }
    // The boxes seen since the last call.
    std::vector<SeenBox> Take() {
        std::vector<SeenBox> seen;
        seen.swap(m_seen);
        return seen;
    }

  private:
    QTimer m_poll;
    std::vector<SeenBox> m_seen;
};
