#include "platform/forms/Events.h"

#include "platform/forms/Forms.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace forms {

namespace {
int g_depth = 0;
} // namespace

HandlerScope::HandlerScope() {
    ++g_depth;
}
HandlerScope::~HandlerScope() {
    --g_depth;
}
int HandlerScope::Depth() {
    return g_depth;
}

void DoEvents() {
    if (HandlerScope::Depth() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Outermost level: one pass that blocks only while nothing is pending, so a wait loop
    // around this call sleeps between events.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    detail::FreeUnloaded();
}

void WaitForEvents(int maxMilliseconds) {
    // A precise single shot wakes the loop at the time; it needs no receiver.
    QTimer wake;
    if (maxMilliseconds >= 0) {
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        wake.start(maxMilliseconds);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (HandlerScope::Depth() == 0)
        detail::FreeUnloaded();
}

void End() {
    // Hand the X server what is still queued (a hidden window, a released grab) first.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::sync();
    std::fflush(nullptr);
    // The forms stay allocated and reachable: nothing touches Qt after this point.
    std::exit(0);
}

int RunUntilLastFormUnloads() {
    detail::FreeUnloaded();
    while (LoadedFormCount() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        detail::FreeUnloaded();
    }
    return 0;
}

} // namespace forms
