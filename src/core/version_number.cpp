/*
 * Packs a version such as 6.70c into one integer that sorts in version order, and unpacks it
 * again.
 */
#include "core/version_number.h"

namespace vantor {

VersionNumber ParseVersion(std::string_view text) {
  while (!text.empty()) {
    char c = text.back();
    if (c == ' ' || c == '\r' || c == '\n' || c == '*')
      text.remove_suffix(1);
    else
      break;
  }
  // The length is settled first, so the indexing below stays inside the text.
  if (text.size() != 4 && text.size() != 5) return 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(text[0]) || text[1] != '.' || !digit(text[2]) || !digit(text[3])) return 0;
  int letter = 0;
  if (text.size() == 5) {
    if (text[4] < 'a' || text[4] > 'z') return 0;
    letter = text[4] - 'a';
  }
  // "6.70c": 6 * 2600 + 70 * 26 + 2 = 17422.
  return (text[0] - '0') * 2600 + ((text[2] - '0') * 10 + (text[3] - '0')) * 26 + letter;
}

std::string FormatVersion(VersionNumber version) {
  std::string out;
  // Back from 17422: / 2600 gives 6, / 260 gives 67 and so 7, / 26 gives 670 and so 0, and the
  // remainder 2 is 'c'.
  out += static_cast<char>('0' + version / 2600 % 10);
  out += '.';
  out += static_cast<char>('0' + version / 260 % 10);
  out += static_cast<char>('0' + version / 26 % 10);
  if (version % 26 != 0) out += static_cast<char>('a' + version % 26);
  return out;
}

VersionNumber PatchVersionNumber(uint32_t patchVersion, uint16_t build) {
  if (build == 6040) return MakeVersion(1, 14, 'b');
  return static_cast<VersionNumber>(2600 + (patchVersion % 100) * 26);
}

}  // namespace vantor
