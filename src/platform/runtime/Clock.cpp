#include "platform/runtime/Clock.h"

#include "platform/runtime/detail/QtText.h"
#include "platform/runtime/detail/RuntimeState.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <ctime>

namespace runtime {

namespace {

// Some locales put a narrow no-break space (U+202F) between the time and its AM/PM mark; the
// code page has no such character, so it becomes a plain blank rather than "?".
std::string ToCodePage(QString text) {
    text.replace(QChar(0x202F), QChar(u' '));
    return detail::FromQString(text);
}

} // namespace

// Timer: from the milliseconds of the day. Near midnight the float nearest to the true value
// can be 86400 itself; it is held just below, so the clock only ever reaches 0 again.
float Timer() {
    if (const auto& clock = detail::State().clock)
        return clock();
    // The local time of day to the millisecond. localtime_r reads the time zone once, where
    // the toolkit's clock looks at the zone file on every call, and the run reads the clock
    // many times a second.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const long milliseconds = ((local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec) * 1000L +
                              now.tv_nsec / 1000000L;
    double seconds = static_cast<double>(milliseconds) / 1000.0;
    float value = static_cast<float>(seconds);
    constexpr float Day = 86400.0f;
    if (value >= Day)
        value = std::nextafter(Day, 0.0f);
    return value;
}

void SetClockForTesting(std::function<float()> clock) {
    detail::State().clock = std::move(clock);
}

std::string DateText() {
    return ToCodePage(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
}

std::string TimeText() {
    return ToCodePage(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat));
}

} // namespace runtime
