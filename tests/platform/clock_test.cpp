/*
 * Checks the fixed layout of the date text, and DelaySeconds against both the real steady clock
 * and an installed ManualClock that only adds up the waits.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vm {
namespace {

TEST(Clock, DateAndTimeUseEnglishNamesAndFixedWidths) {
    struct Case {
        LocalDateTime time;
        const char* expected;
    };
    // Day and time are padded with zeros to two digits, but the year with blanks to four, hence
    // the two spaces before 987.
    const Case cases[] = {
        {{.year = 2026,
          .month = 12,
          .day = 21,
          .weekday = 1,
          .hour = 18,
          .minute = 36,
          .second = 10},
         "Mon Dec 21 18:36:10 2026"},
        {{.year = 987, .month = 1, .day = 2, .weekday = 6, .hour = 3, .minute = 4, .second = 5},
         "Sat Jan 02 03:04:05  987"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.time), c.expected);
}

TEST(Clock, DelayWaitsAtLeastTheTimeGiven) {
    const auto start = std::chrono::steady_clock::now();
    DelaySeconds(0.3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST(Clock, DelayOnAManualClockTakesNoTime) {
    ManualClock manual;
    Clock* previous = InstallClock(&manual);
    DelaySeconds(0.3009);  // whole milliseconds, truncated
    DelaySeconds(0);
    DelaySeconds(-1);
    // 0.3009 seconds count as 300 ms; the zero and negative delays add nothing.
    EXPECT_EQ(manual.slept(), 300u);
    manual.setLocalTime({.year = 2000, .month = 2, .day = 29, .weekday = 2});
    EXPECT_EQ(GetDateTimeString(), "Tue Feb 29 00:00:00 2000");
    // The manual clock dies with this test, so the previous one must be back in place first.
    InstallClock(previous);
}

}  // namespace
}  // namespace vm
