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

// Text from outside (file names from old Windows systems in Latin-1, replay texts, settings) is
// not always valid UTF-8. These give the one repair used wherever text leaves the program as
// UTF-8 (JSON, terminal): each byte that does not start a valid sequence becomes U+FFFD, exactly
// as Utf8ToUtf16 reads it.
bool IsValidUtf8(std::string_view s);
std::string ValidUtf8(std::string_view s);

// Text for a terminal: ValidUtf8, then every control character but tab and line ends (C0, DEL,
// and the C1 range U+0080-U+009F, which some terminals also obey) is shown as "\xNN" or
// "\u00NN", so that a name or a chat line cannot move the cursor, clear the screen or set the
// window title.
std::string TerminalSafeText(std::string_view s);

// ASCII-only case folding, as the game's own file names and commands use.
char AsciiLower(char c);
std::string AsciiLowerCopy(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);
bool ContainsNoCase(std::string_view haystack, std::string_view needle);
std::string_view TrimSpaces(std::string_view s);

}  // namespace vantor
