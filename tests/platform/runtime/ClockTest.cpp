/*
 * Checks the time of day and the date and time texts, first with a clock supplied by the test and
 * then against Qt's reading of the system clock. Real time moves on while a test runs, so live
 * values are compared with readings taken just before and just after the call.
 */
#include "platform/runtime/Clock.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>

namespace {

class ClockTest : public ::testing::Test {
  protected:
    // An empty function brings the real clock back. Without this a test that stops early would
    // leave a clock that refers to its dead local variable.
    void TearDown() override { runtime::SetClockForTesting({}); }
};

TEST_F(ClockTest, InjectedClockAndBack) {
    float now = 100.5f;
    // The lambda holds now by reference, so a later assignment moves the clock without another
    // call.
    runtime::SetClockForTesting([&] { return now; });
    EXPECT_EQ(runtime::Timer(), 100.5f);
    now = 86399.99f;
    EXPECT_EQ(runtime::Timer(), 86399.99f);

    // The real clock lies between two reads of the time of day taken around it (allowing
    // for single precision), unless midnight falls between them.
    runtime::SetClockForTesting({});
    const double before = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    const float timer = runtime::Timer();
    const double after = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    EXPECT_GE(timer, 0.0f);
    EXPECT_LT(timer, 86400.0f);
    // Across midnight before is near 86400 and after near 0, and no value could lie between them.
    if (before <= after) {
        // Near the end of the day neighbouring floats are 1/128 s apart, about 0.008, so 0.01
        // covers the rounding.
        EXPECT_GE(timer, before - 0.01);
        EXPECT_LE(timer, after + 0.01);
    }
}

TEST_F(ClockTest, DateAndTimeInTheShortForms) {
    auto expectedDate = [] {
        return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    };
    // Some locales put a narrow no-break space (U+202F) into the time; TimeText is expected to
    // have a plain space there.
    auto expectedTime = [] {
        return QLocale::system()
            .toString(QTime::currentTime(), QLocale::ShortFormat)
            .replace(QChar(0x202F), QChar(u' '))
            .toStdString();
    };
    std::string dateBefore = expectedDate(), timeBefore = expectedTime();
    std::string date = runtime::DateText(), time = runtime::TimeText();
    std::string dateAfter = expectedDate(), timeAfter = expectedTime();
    EXPECT_FALSE(date.empty());
    EXPECT_FALSE(time.empty());
    // The day or the minute may change between the readings, so either one is accepted.
    EXPECT_TRUE(date == dateBefore || date == dateAfter) << date;
    EXPECT_TRUE(time == timeBefore || time == timeAfter) << time;
}

} // namespace
