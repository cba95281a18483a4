#pragma once

#include <optional>

namespace Engine {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;  // 60 only on a leap second
    int millisecond = 0;
    int dayOfWeek = 4;  // 0 = Sunday; 1970-01-01 was a Thursday

    bool operator==(const LocalDateTime&) const = default;
};

// The device's wall clock in its own time zone.
class LocalTime {
  public:
    static LocalDateTime Now();
    // A fixed time makes headless runs repeatable; nullopt returns to the real clock. A value
    // that is not a real date and time (or whose weekday does not match) is refused and logged,
    // and the previous setting stays.
    static void SetFixed(std::optional<LocalDateTime> fixed);
    // Weekday of a date in the proleptic Gregorian calendar, 0 = Sunday.
    static int DayOfWeek(int year, int month, int day);  // -1 when month is not 1-12
    // Years 1 to 9999, real calendar dates, matching weekday.
    static bool IsValid(const LocalDateTime& time);
};

}  // namespace Engine
