#include "platform/forms/Timer.h"

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include <QTimer>

namespace forms {

// The toolkit timer behind a Timer control.
class Timer::Clock : public QTimer {};

Timer::Timer(Form& form) : m_form(form), m_timer(std::make_unique<Clock>()) {
    // The default coarse timer drifts several milliseconds from the interval.
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        // A tick already due when the timer stopped is dropped.
        if (!m_timer->isActive() || !m_enabled || m_form.HasUnloaded())
            return;
        HandlerScope scope;
        if (OnTimer)
            OnTimer();
    });
    m_form.AttachTimer(this);
}

Timer::~Timer() {
    m_form.DetachTimer(this);
}

// Setting the interval starts the count afresh.
void Timer::SetInterval(int milliseconds) {
    m_interval = milliseconds < 0 ? 0 : milliseconds;
    m_timer->stop();
    Apply();
}

int Timer::Interval() const {
    return m_interval;
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Apply();
}

bool Timer::Enabled() const {
    return m_enabled;
}

void Timer::Halt() {
    m_timer->stop();
}

void Timer::Apply() {
    if (m_enabled && m_interval > 0 && !m_form.HasUnloaded()) {
        if (!m_timer->isActive())
            m_timer->start(m_interval);
    } else {
        m_timer->stop();
    }
}

} // namespace forms
