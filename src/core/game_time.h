#pragma once
// Game time: milliseconds from the start of the action stream; it stands still while paused.

#include <cstdint>
#include <string>

namespace vantor {

using GameTime = int32_t;

// Flag bits of FormatGameTime.
enum GameTimeFlags : int {
  kTimeHours = 1,    // from one hour on, the head is "h:mm" instead of whole minutes
  kTimeSeconds = 2,  // append ":ss"
};

// "-" for negative times, then the head (minutes, or hours and minutes with kTimeHours from
// 3600 s on) and with kTimeSeconds the seconds. Flags 2: "m:ss"; flags 3: "h:mm:ss" past an hour.
std::string FormatGameTime(GameTime time, int flags);

// printf-style formatting into a std::string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vantor
