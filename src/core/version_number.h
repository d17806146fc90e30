#pragma once
// Version numbers such as DotA's 6.70c or the game patch 1.26: major * 2600 + minor * 26 + letter,
// where the letter counts from 'a' (so 6.70 and 6.70a are the same number). 0 means none.

#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

using VersionNumber = int32_t;

// "6.70c" -> 17422. Trailing spaces, CR, LF and '*' are ignored; anything not of the form
// digit '.' digit digit [a-z] gives 0.
VersionNumber ParseVersion(std::string_view text);

// 17422 -> "6.70c"; the letter is written only when it is not 'a'.
std::string FormatVersion(VersionNumber version);

// The Warcraft III patch as a version number: 1.xx from the replay header's patch number,
// except build 6040, which is 1.14b.
VersionNumber PatchVersionNumber(uint32_t patchVersion, uint16_t build);

constexpr VersionNumber MakeVersion(int major, int minor, char letter = 'a') {
  return major * 2600 + minor * 26 + (letter - 'a');
}

}  // namespace vantor
