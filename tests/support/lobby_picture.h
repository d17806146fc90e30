#pragma once
// Lobby screenshots drawn for the tests: the twelve name rows of the game lobby (five Sentinel
// slots, five Scourge slots, two observers) written in a font, on a dark background, as the
// game shows them. The picture is drawn at the reference height of 1024 pixels and, for another
// height, scaled down by averaging, as a smaller screen shows the same lobby.

#include <array>
#include <string>

#include "gamedata/images/glyph_sheet.h"
#include "gamedata/images/image.h"

namespace vantor::test {

// The name rows of a lobby 1024 pixels high: names start at x = 47; these are their baselines.
inline constexpr int kLobbyNameX = 47;
inline constexpr std::array<int, 12> kLobbyBaselines = {106, 149, 191, 234, 277, 343, 386, 428, 471, 514, 580, 623};

// A lobby picture of the given height (4:3), names in light grey.
Image DrawLobbyPicture(const GlyphFont& font, const std::array<std::string, 12>& names, int height);

}  // namespace vantor::test
