/*
 * Supplies the local date and time, from the system clock or from a fixed value held in shared
 * state behind a mutex. Now looks for the fixed value first and otherwise converts the clock.
 * SetFixed admits a value only if IsValid accepts it, including a weekday that matches DayOfWeek;
 * an empty optional returns to the clock.
 */
#include "platform/device/LocalTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/device/Log.h"

namespace Engine {
namespace {

struct FixedState {
    std::mutex mutex;
    std::optional<LocalDateTime> fixed;
};

// Built on first use, so it is ready even for calls made during static initialisation.
FixedState& Fixed() {
    static FixedState state;
    return state;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; IsValid checks it first.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Rounds down where C++ division rounds towards zero: for -1 and 4, the quotient 0 has a remainder
// and differing signs, giving -1.
long long FloorDiv(long long a, long long b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

std::string Describe(const LocalDateTime& t) {
    char text[96];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d.%03d weekday %d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.millisecond, t.dayOfWeek);
    return text;
}

LocalDateTime FromClock() {
    auto now = std::chrono::system_clock::now();
    auto sinceEpoch = now.time_since_epoch();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
    std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm parts{};
    if (localtime_r(&whole, &parts) == nullptr) {
        // Only for clocks outside what the C library can express; the epoch is a harmless stand-in.
        return LocalDateTime{};
    }
    return LocalDateTime{parts.tm_year + 1900,
                         parts.tm_mon + 1,
                         parts.tm_mday,
                         parts.tm_hour,
                         parts.tm_min,
                         parts.tm_sec,
                         static_cast<int>(millis.count()),
                         parts.tm_wday};
}

}  // namespace

LocalDateTime LocalTime::Now() {
    {
        FixedState& state = Fixed();
        std::lock_guard lock(state.mutex);
        if (state.fixed) return *state.fixed;
    }
    return FromClock();
}

void LocalTime::SetFixed(std::optional<LocalDateTime> fixed) {
    if (fixed && !IsValid(*fixed)) {
        Log::Error("LocalTime: refusing fixed time " + Describe(*fixed));
        return;
    }
    FixedState& state = Fixed();
    std::lock_guard lock(state.mutex);
    state.fixed = fixed;
}

int LocalTime::DayOfWeek(int year, int month, int day) {
    if (!InRange(month, 1, 12)) return -1;
    // Sakamoto's method, with floor division so years before 1 work too.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the previous year, which puts the leap day last. For
    // 2024-02-29, y is 2023 and the sum is 2023 + 505 - 20 + 5 + 3 + 29 = 2545, leaving 4:
    // Thursday, with Sunday as 0.
    long long y = month < 3 ? static_cast<long long>(year) - 1 : year;
    long long sum =
        y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) + kOffsets[month - 1] + day;
    // The second modulo lifts a negative remainder into 0 to 6.
    return static_cast<int>(((sum % 7) + 7) % 7);
}

bool LocalTime::IsValid(const LocalDateTime& t) {
    if (!InRange(t.year, 1, 9999) || !InRange(t.month, 1, 12)) return false;
    if (!InRange(t.day, 1, DaysInMonth(t.year, t.month))) return false;
    // Second 60 is allowed for leap seconds, which std::tm can also express.
    if (!InRange(t.hour, 0, 23) || !InRange(t.minute, 0, 59) || !InRange(t.second, 0, 60))
        return false;
    if (!InRange(t.millisecond, 0, 999)) return false;
    return t.dayOfWeek == DayOfWeek(t.year, t.month, t.day);
}

}  // namespace Engine
