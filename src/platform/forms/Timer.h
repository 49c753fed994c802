#pragma once
#include <functional>
#include <memory>

namespace forms {

class Form;

// Timer control: interval in milliseconds and enabled flag; ticks run Timer inside a
// HandlerScope. A timer enabled as stored starts when its form loads. Interval 0 stops it.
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
