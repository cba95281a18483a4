/*
 * Checks reading of the local clock, the override that pins it to a fixed value, and the date
 * checks that guard the override. The override and the log are shared by the whole process, so the
 * fixture resets both after each test: it hooks in a sink to collect error messages, then clears
 * the fixed time, turns the echo back on and unhooks the sink.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/device/LocalTime.h"
#include "platform/device/Log.h"

using Engine::LocalDateTime;
using Engine::LocalTime;
using Engine::Log;
using Engine::LogLevel;

namespace {

class LocalTimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures this, so it has to be removed before the fixture is destroyed.
        sink_ = Log::AddSink([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) errors_.emplace_back(message);
        });
        Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        LocalTime::SetFixed(std::nullopt);
        Log::SetEchoToStderr(true);
        Log::RemoveSink(sink_);
    }

    std::vector<std::string> errors_;
    int sink_ = 0;
};

}  // namespace

TEST_F(LocalTimeTest, FixedTimeOverridesTheClockUntilCleared) {
    LocalDateTime fixed{2024, 2, 29, 23, 59, 58, 999, 4};
    LocalTime::SetFixed(fixed);
    EXPECT_EQ(LocalTime::Now(), fixed);
    EXPECT_EQ(LocalTime::Now(), fixed) << "a fixed clock does not advance";

    LocalTime::SetFixed(std::nullopt);
    LocalDateTime now = LocalTime::Now();
    std::time_t raw = std::time(nullptr);
    std::tm expected{};
    localtime_r(&raw, &expected);
    EXPECT_EQ(now.year, expected.tm_year + 1900);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(LocalTimeTest, RealClockGivesSaneFields) {
    LocalDateTime now = LocalTime::Now();
    EXPECT_GE(now.year, 2020);
    EXPECT_TRUE(LocalTime::IsValid(now))
        << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":" << now.minute
        << ":" << now.second << "." << now.millisecond << " wd " << now.dayOfWeek;
}

TEST_F(LocalTimeTest, InvalidFixedTimesAreRefusedAndLogged) {
    LocalDateTime good{2023, 12, 31, 8, 30, 0, 0, 0};
    LocalTime::SetFixed(good);
    // Fields run from year to millisecond, then weekday with Sunday as 0. 31 April carries 1, the
    // weekday of Monday 1 May 2023, so a weekday check that rolls the date over would not catch
    // it.
    std::vector<LocalDateTime> bad = {
        {2023, 13, 1, 0, 0, 0, 0, 5},    // month
        {2023, 2, 29, 0, 0, 0, 0, 3},    // not a leap year
        {2023, 4, 31, 0, 0, 0, 0, 1},    // April has 30 days
        {2023, 12, 31, 24, 0, 0, 0, 0},  // hour
        {2023, 12, 31, 0, 60, 0, 0, 0},  // minute
        {2023, 12, 31, 0, 0, 0, 1000, 0},
        {2023, 12, 31, 0, 0, 0, 0, 1},  // 31 Dec 2023 was a Sunday
        {0, 1, 1, 0, 0, 0, 0, 6},       // year
    };
    for (const LocalDateTime& value : bad) {
        LocalTime::SetFixed(value);
        EXPECT_EQ(LocalTime::Now(), good) << "refused value must not replace the setting";
    }
    // One error per refusal, so eight here; accepting the good value logged none.
    EXPECT_EQ(errors_.size(), bad.size());
}

TEST(LocalTimeDayOfWeek, KnownDates) {
    struct Case {
        int year, month, day, weekday;
    };
    for (Case c :
         {Case{1970, 1, 1, 4}, Case{2000, 1, 1, 6}, Case{2000, 2, 29, 2}, Case{2023, 12, 31, 0},
          Case{2024, 3, 1, 5}, Case{1900, 3, 1, 4}, Case{1, 1, 1, 1}}) {
        EXPECT_EQ(LocalTime::DayOfWeek(c.year, c.month, c.day), c.weekday)
            << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(LocalTime::DayOfWeek(2024, 0, 1), -1);
    EXPECT_EQ(LocalTime::DayOfWeek(2024, 13, 1), -1);
}

// The clock reads the device's own zone, not UTC. POSIX zone strings need no zone database.
TEST_F(LocalTimeTest, RealClockUsesTheLocalZone) {
    const char* previous = std::getenv("TZ");
    // Copied, since setenv may invalidate the pointer from getenv.
    std::string saved = previous ? previous : "";
    // POSIX offsets count westward, so -05:30 means five and a half hours ahead of UTC.
    setenv("TZ", "PLK-05:30", 1);
    tzset();
    LocalDateTime now;
    std::time_t before, after;
    // Repeats until both reads give the same second, so that now belongs to that second and the
    // comparison can be exact.
    do {
        before = std::time(nullptr);
        now = LocalTime::Now();
        after = std::time(nullptr);
    } while (before != after);
    // An unset TZ and an empty one can mean different zones, so unset is restored as unset.
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    // gmtime_r ignores TZ, so adding 19800 seconds gives the local time independently: 20:00 UTC
    // becomes 01:30 the next day, which is why the day is compared too.
    std::time_t shifted = before + 5 * 3600 + 30 * 60;
    std::tm expected{};
    gmtime_r(&shifted, &expected);
    EXPECT_EQ(now.hour, expected.tm_hour);
    EXPECT_EQ(now.minute, expected.tm_min);
    EXPECT_EQ(now.second, expected.tm_sec);
    EXPECT_EQ(now.day, expected.tm_mday);
}
