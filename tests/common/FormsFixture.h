#pragma once
// A fixture for form tests: after each test every form is unloaded and freed, no top-level
// window may be left, and the forms and gdi state is put back as at start. ModalWatcher
// answers a modal window a test opens.
#include "common/ModalWatcher.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/win32/gdi32.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

class FormsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        forms::CloseMessageBoxes();
        forms::ResetForTesting();
        gdi::ResetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            ADD_FAILURE() << "top-level window left: " << widget->windowTitle().toStdString()
                          << " (" << widget->metaObject()->className() << ")";
    }

    // Runs DoEvents at the outermost level until done() holds or the time runs out.
    static bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
        QElapsedTimer clock;
        clock.start();
        // Keeps the wait of an outermost DoEvents short when nothing else is due.
        QTimer tick;
        tick.start(5);
        while (!done()) {
            if (clock.elapsed() > milliseconds)
                return false;
            forms::DoEvents();
        }
        return true;
    }

    // Runs the event loop for a while (also lets timers tick).
    static void PumpFor(int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};
