#pragma once
// Text helpers. Replay texts are UTF-8; Vantor keeps them as UTF-8 (the "8-bit" form, nothing is
// lost) and as UTF-16 copies for the views.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

// Decodes the code point of UTF-8 at s[i] and moves i past it. An invalid, overlong or cut-off
// sequence gives U+FFFD and consumes one byte. i must be below s.size().
uint32_t DecodeUtf8CodePoint(std::string_view s, size_t& i);
// Writes the UTF-8 form of a code point (at most 4 bytes) and returns its length.
size_t EncodeUtf8CodePoint(uint32_t cp, char* out);

// Invalid sequences become U+FFFD; never reads past the input.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// ASCII-only case folding, as the game's own file names and commands use.
char AsciiLower(char c);
std::string AsciiLowerCopy(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);
bool ContainsNoCase(std::string_view haystack, std::string_view needle);
std::string_view TrimSpaces(std::string_view s);

}  // namespace vantor
