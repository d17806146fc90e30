#pragma once
// Clock times of the user's own day: file dates and the library's "Today" are read in the local
// time zone of the machine (the TZ the program runs under), as the desktop's file manager shows
// them. Every conversion between seconds since 1970 and a local calendar goes through here.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace vantor {

// The local calendar fields of a time (all zero when the time is out of the platform's range).
std::tm LocalCalendar(int64_t seconds);

// strftime of the local calendar fields; empty when the time is out of range.
std::string FormatLocalTime(int64_t seconds, const char* format);

// The same into a buffer of its own, for a replay load, which allocates nothing after the first.
struct CalendarText {
  char text[64];
  size_t size = 0;
  std::string_view view() const { return {text, size}; }
};
CalendarText FormatCalendar(const std::tm& calendar, const char* format);

// The number of the local day a time falls on (days since 1 January 1970 of the local calendar):
// two times are on the same day, or a day apart, as the user's clock says.
int64_t LocalDayNumber(int64_t seconds);

// The time of a local clock reading (month 1-12, day 1-31; daylight saving as the zone has it on
// that day). Fields past their range carry over as in mktime (31 February is 3 March); -1 when
// the time cannot be represented.
int64_t LocalTimeSeconds(int year, int month, int day, int hour, int minute, int second);

}  // namespace vantor
