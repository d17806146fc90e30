/*
 * Builds printable text: FormatGameTime turns milliseconds into a clock reading, and FormatText
 * sizes a string to fit a printf-style result.
 */
#include "core/game_time.h"

#include <cstdarg>
#include <cstdio>

namespace vantor {

std::string FormatGameTime(GameTime time, int flags) {
  std::string out;
  // Widened so that negating the lowest 32-bit time cannot overflow.
  int64_t ms = time;
  if (ms < 0) {
    out += '-';
    ms = -ms;
  }
  int64_t seconds = ms / 1000;
  char buf[64];
  if ((flags & kTimeHours) && seconds >= 3600) {
    std::snprintf(buf, sizeof buf, "%d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60));
  } else {
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(seconds / 60));
  }
  out += buf;
  if (flags & kTimeSeconds) {
    std::snprintf(buf, sizeof buf, ":%02d", static_cast<int>(seconds % 60));
    out += buf;
  }
  return out;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first pass measures the length and uses up its argument list, so it runs on a copy and
  // leaves args for the second.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, format, args);
  }
  va_end(args);
  return out;
}

}  // namespace vantor
