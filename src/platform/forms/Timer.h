#pragma once
#include <functional>
#include <memory>

namespace forms {

class Form;

// A form's timer: calls OnTimer every Interval() ms, as a handler (in a HandlerScope), while
// it is enabled and its form is loaded. It is enabled unless the form turns it off, so it
// starts with the form's load; an interval of 0 never fires.
class Timer {
  public:
    explicit Timer(Form& form);
    ~Timer();
    void SetInterval(int milliseconds);
    int Interval() const;
    void SetEnabled(bool enabled);
    bool Enabled() const;

    std::function<void()> OnTimer;

    // Stops the timer for good: its form has unloaded (toolkit).
    void Halt();

  private:
    class Clock;
    Form& m_form;
    std::unique_ptr<Clock> m_timer;
    int m_interval = 0;
    bool m_enabled = true;
    void Apply();
};

} // namespace forms
