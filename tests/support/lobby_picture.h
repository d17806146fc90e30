#pragma once
// Lobby screenshots drawn for the tests: the twelve name rows of the game lobby (five Sentinel
// slots, five Scourge slots, two observers) written in a font, on a dark background, as the
// game shows them. The picture is drawn at the reference height of 1024 pixels and, for another
// height, scaled down by averaging, as a smaller screen shows the same lobby. A name in letters
// the lobby font lacks (Chinese, Russian) is drawn from a font that has them, as the game does.

#include <array>
#include <ostream>
#include <string>

#include "app/library/lobby/lobby_screenshot.h"
#include "gamedata/images/glyph_sheet.h"
#include "gamedata/images/image.h"

namespace vantor {
inline void PrintTo(const LobbyName& read, std::ostream* out) {
  *out << (read.unreadable ? "unreadable" : "\"" + read.name + "\"");
}
}  // namespace vantor

namespace vantor::test {

// The name rows of a lobby 1024 pixels high: names start at x = 47; these are their baselines.
inline constexpr int kLobbyNameX = 47;
inline constexpr std::array<int, 12> kLobbyBaselines = {106, 149, 191, 234, 277, 343, 386, 428, 471, 514, 580, 623};

// A lobby picture of the given height (4:3), names in light grey.
Image DrawLobbyPicture(const GlyphFont& font, const std::array<std::string, 12>& names, int height);
// Writes text of any script over name row `row` (0-11) of a lobby picture 1024 pixels high, in
// the lobby's size and colour, with the font file's glyphs.
void WriteNameInFont(Image& lobby, const std::string& fontFile, size_t row, std::u32string_view text);
// A lobby picture 1024 pixels high as a screen of the given height shows it.
Image ShrinkLobbyPicture(const Image& lobby, int height);
// The names as the reader gives back readable names.
LobbyNames ReadableNames(const std::array<std::string, 12>& names);

}  // namespace vantor::test
