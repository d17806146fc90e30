// Local time: the user's own days and clock readings under a few time zones.

#include "core/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/game_time.h"

namespace vantor {
namespace {

class LocalTime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TZ")) old_ = old;
  }
  void TearDown() override {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void Zone(const char* posixZone) {
    setenv("TZ", posixZone, 1);
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// A day is the user's: its first and last second share a number, and the next midnight starts
// the next one, east and west of UTC and across a change to summer time.
TEST_F(LocalTime, DaysChangeAtLocalMidnight) {
  struct Case {
    const char* zone;
    int month, day;  // 2024
  };
  for (Case c : {Case{"ABC-10", 3, 15}, Case{"XYZ+7", 3, 15}, Case{"CET-1CEST,M3.5.0,M10.5.0/3", 3, 31},
                 Case{"CET-1CEST,M3.5.0,M10.5.0/3", 10, 27}}) {
    Zone(c.zone);
    const int64_t start = LocalTimeSeconds(2024, c.month, c.day, 0, 0, 0);
    const int64_t last = LocalTimeSeconds(2024, c.month, c.day, 23, 59, 59);
    const int64_t next = LocalTimeSeconds(2024, c.month, c.day + 1, 0, 0, 0);
    EXPECT_EQ(LocalDayNumber(start), LocalDayNumber(last)) << c.zone;
    EXPECT_EQ(LocalDayNumber(next), LocalDayNumber(start) + 1) << c.zone;
    EXPECT_EQ(LocalDayNumber(start - 1), LocalDayNumber(start) - 1) << c.zone;
    EXPECT_EQ(FormatLocalTime(last, "%Y-%m-%d %H:%M:%S"), FormatText("2024-%02d-%02d 23:59:59", c.month, c.day))
        << c.zone;
    const std::tm calendar = LocalCalendar(start);
    EXPECT_EQ(calendar.tm_mday, c.day) << c.zone;
    EXPECT_EQ(calendar.tm_hour, 0) << c.zone;
  }
  // The summer-time day of 31 March 2024 has 23 hours in Central Europe.
  EXPECT_EQ(LocalTimeSeconds(2024, 4, 1, 0, 0, 0) - LocalTimeSeconds(2024, 3, 31, 0, 0, 0), 23 * 3600);
}

TEST_F(LocalTime, ClockReadingsAndTexts) {
  Zone("ABC-10");
  EXPECT_EQ(LocalTimeSeconds(1970, 1, 1, 10, 0, 0), 0);
  EXPECT_EQ(LocalTimeSeconds(2007, 2, 31, 0, 0, 0), LocalTimeSeconds(2007, 3, 3, 0, 0, 0));  // carried over
  EXPECT_EQ(FormatLocalTime(0, "%d/%m/%Y %H:%M"), "01/01/1970 10:00");
  EXPECT_EQ(FormatCalendar(LocalCalendar(0), "%H_%M").view(), "10_00");
  EXPECT_EQ(FormatLocalTime(INT64_MAX, "%Y"), "");  // beyond any calendar
}

}  // namespace
}  // namespace vantor
