/*
 * Converts between seconds since 1970 and local calendar fields, with localtime_r one way and
 * mktime the other, and formats the fields with strftime.
 */
#include "core/local_time.h"

namespace vantor {

namespace {

bool ToLocal(int64_t seconds, std::tm& calendar) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  return localtime_r(&t, &calendar) != nullptr;
}

}  // namespace

std::tm LocalCalendar(int64_t seconds) {
  std::tm calendar{};
  // A failed conversion may have touched some fields, so they are all zeroed again.
  if (!ToLocal(seconds, calendar)) calendar = std::tm{};
  return calendar;
}

CalendarText FormatCalendar(const std::tm& calendar, const char* format) {
  CalendarText out;
  // strftime returns 0 when the result and its closing zero do not fit in 64 bytes, so view() is
  // then empty.
  out.size = std::strftime(out.text, sizeof out.text, format, &calendar);
  return out;
}

std::string FormatLocalTime(int64_t seconds, const char* format) {
  std::tm calendar{};
  if (!ToLocal(seconds, calendar)) return {};
  return std::string(FormatCalendar(calendar, format).view());
}

int64_t LocalDayNumber(int64_t seconds) {
  std::tm calendar{};
  if (!ToLocal(seconds, calendar)) return seconds / 86400;
  // tm_gmtoff is the zone's offset at that moment, daylight saving included.
  const int64_t local = seconds + calendar.tm_gmtoff;
  // Division rounds toward zero, so negative times are shifted to round down: -1 gives (-1 -
  // 86399) / 86400 = -1, where plain division would give 0.
  return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

int64_t LocalTimeSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm calendar{};
  calendar.tm_year = year - 1900;
  calendar.tm_mon = month - 1;
  calendar.tm_mday = day;
  calendar.tm_hour = hour;
  calendar.tm_min = minute;
  calendar.tm_sec = second;
  calendar.tm_isdst = -1;  // the zone decides whether daylight saving applies on that day
  return static_cast<int64_t>(std::mktime(&calendar));
}

}  // namespace vantor
