// Time: the tick count that paces progress and pauses, and the local date and time.
//
// Everything reads time through the installed Clock, so that tests can run a ManualClock that
// never waits: sleeping on it only moves it on.
#pragma once

#include <cstdint>
#include <string>

namespace vm {

/// A moment of local time, as the calendar shows it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;    // 1 to 12
    int day = 1;      // 1 to 31
    int weekday = 4;  // 0 Sunday to 6 Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds on a steady clock; only differences mean anything.
    virtual uint64_t milliseconds() = 0;
    virtual void sleep(uint64_t milliseconds) = 0;
    virtual LocalDateTime localNow() = 0;
};

/// The system's steady clock and local time zone.
class SystemClock : public Clock {
public:
    uint64_t milliseconds() override;
    void sleep(uint64_t milliseconds) override;
    LocalDateTime localNow() override;
};

/// A clock that moves only when told to, or when something sleeps on it.
class ManualClock : public Clock {
public:
    uint64_t milliseconds() override { return now_; }
    void sleep(uint64_t milliseconds) override {
        now_ += milliseconds;
        slept_ += milliseconds;
    }
    LocalDateTime localNow() override { return localTime_; }

    void advance(uint64_t milliseconds) { now_ += milliseconds; }
    /// Milliseconds spent sleeping since the clock was made.
    uint64_t slept() const { return slept_; }
    void setLocalTime(const LocalDateTime& time) { localTime_ = time; }

private:
    uint64_t now_ = 0;
    uint64_t slept_ = 0;
    LocalDateTime localTime_;
};

/// The clock now in use; the system clock until another is installed.
Clock& CurrentClock();
/// Installs `clock` (null restores the system clock) and returns the one it replaces.
Clock* InstallClock(Clock* clock);

uint64_t TickCountMilliseconds();

/// Waits, handling no events, until the tick count has advanced by `seconds` (whole
/// milliseconds, truncated).
void DelaySeconds(double seconds);

/// "Mon Dec 21 18:36:10 2026": English names whatever the locale, no line feed.
std::string FormatDateTime(const LocalDateTime& time);
/// The current local date and time, as FormatDateTime gives it.
std::string GetDateTimeString();

}  // namespace vm
