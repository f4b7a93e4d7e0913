/*
 * Keeps one process-wide pointer to the clock in use and routes the tick count, the delay and the
 * date text through it. Installing another clock therefore redirects all three at once. The
 * pointer is a plain global without a lock, and it does not own the clock it points to, so an
 * installed clock must outlive its use.
 */
#include "platform/clock.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace vm {
namespace {

SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;

constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr int kTmYearBase = 1900;

}  // namespace

uint64_t SystemClock::milliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::sleep(uint64_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LocalDateTime SystemClock::localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // The C library counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
    return {.year = parts.tm_year + kTmYearBase,
            .month = parts.tm_mon + 1,
            .day = parts.tm_mday,
            .weekday = parts.tm_wday,
            .hour = parts.tm_hour,
            .minute = parts.tm_min,
            .second = parts.tm_sec};
}

Clock& CurrentClock() { return *g_clock; }

// The system clock is reported as null, so the result can be passed back here later to restore
// whatever was in use.
Clock* InstallClock(Clock* clock) {
    Clock* previous = g_clock;
    g_clock = clock ? clock : &g_systemClock;
    return previous == &g_systemClock ? nullptr : previous;
}

uint64_t TickCountMilliseconds() { return CurrentClock().milliseconds(); }

void DelaySeconds(double seconds) {
    // Written as a negation so that NaN returns here too, before the cast to an integer.
    if (!(seconds > 0)) return;
    const auto wait = static_cast<uint64_t>(seconds * kMillisecondsPerSecond);
    // If a wait of 50 wakes after 30, the next pass sleeps the remaining 20.
    const uint64_t start = TickCountMilliseconds();
    // A sleep may end early; keep on until the tick count has really moved that far.
    for (uint64_t elapsed = 0; elapsed < wait; elapsed = TickCountMilliseconds() - start)
        CurrentClock().sleep(wait - elapsed);
}

std::string FormatDateTime(const LocalDateTime& time) {
    // The remainder keeps the index inside the table: weekday 7 reads "Sun".
    const char* weekday = kWeekdays[static_cast<size_t>(time.weekday) % kWeekdays.size()];
    const char* month = kMonths[static_cast<size_t>(time.month - 1) % kMonths.size()];
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %4d", weekday, month, time.day,
                  time.hour, time.minute, time.second, time.year);
    return text;
}

std::string GetDateTimeString() { return FormatDateTime(CurrentClock().localNow()); }

}  // namespace vm
