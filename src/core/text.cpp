/*
 * Converts text between UTF-8 and UTF-16, repairs or escapes it for output, and compares it
 * without regard to ASCII case. The functions that read UTF-8 go through DecodeUtf8CodePoint,
 * which moves the index by at least one byte, so their loops end on any input. A fault shows as
 * U+FFFD with one byte consumed, and callers check both to tell it from a real U+FFFD. The
 * case-blind comparisons share AsciiLower, which leaves the bytes of non-ASCII characters alone.
 */
#include "core/text.h"

#include <cstdio>

#include <algorithm>
#include <cstdint>

namespace vantor {

// Decodes one code point of UTF-8 at s[i]; invalid sequences give U+FFFD and consume one byte.
uint32_t DecodeUtf8CodePoint(std::string_view s, size_t& i) {
  uint8_t c = static_cast<uint8_t>(s[i]);
  uint32_t cp;
  int extra;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    extra = 1;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    extra = 2;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    extra = 3;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The last continuation byte is at i + extra and must lie inside s: "E2 82" at the end of the
  // text needs index 2 of 2 bytes, so it is refused.
  if (i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    uint8_t cc = static_cast<uint8_t>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest code point allowed for each count of extra bytes. C0 80 decodes to 0, below 0x80, and
  // is refused as overlong.
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < kMin[extra]) {
    ++i;
    return 0xFFFD;
  }
  i += 1 + extra;
  return cp;
}

// out needs room for 4 bytes. Nothing is checked here: a surrogate would come out as three bytes,
// so Utf16ToUtf8 replaces lone ones first.
size_t EncodeUtf8CodePoint(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input: a UTF-8 byte gives at most one UTF-16 unit, and four bytes give a pair.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = DecodeUtf8CodePoint(s, i);
    if (cp >= 0x10000) {
      // Surrogate pair: U+1F600 leaves 0xF600, whose high bits 0x3D give D83D and whose low ten
      // bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t at = i;
    // A U+FFFD really present in the text takes three bytes, so it does not count as a fault.
    if (DecodeUtf8CodePoint(s, i) == 0xFFFD && i == at + 1) return false;
  }
  return true;
}

std::string ValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char buf[4];
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const uint32_t cp = DecodeUtf8CodePoint(s, i);
    if (cp == 0xFFFD && i == at + 1)
      out.append(buf, EncodeUtf8CodePoint(cp, buf));
    else
      out.append(s.data() + at, i - at);
  }
  return out;
}

std::string TerminalSafeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char buf[8];
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const uint32_t cp = DecodeUtf8CodePoint(s, i);
    if (cp == 0xFFFD && i == at + 1) {
      out.append(buf, EncodeUtf8CodePoint(cp, buf));
    } else if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(cp));
      out += buf;
    } else if (cp >= 0x80 && cp <= 0x9F) {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out.append(s.data() + at, i - at);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  char buf[4];
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // Two units are joined when a low surrogate follows a high one; a surrogate left alone falls
    // to the next branch.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    out.append(buf, EncodeUtf8CodePoint(cp, buf));
  }
  return out;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  // Needed for an empty haystack, where std::search returns the end and would read as not found.
  if (needle.empty()) return true;
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
  return it != haystack.end();
}

// The result is a view into the caller's text, so it must not outlive it.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

}  // namespace vantor
