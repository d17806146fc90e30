#pragma once
// Tiles drawn to stand in for the game's hero, item and skill icons when its art is not at hand
// (no game art ships with the program). A tile is a square of one colour, lit from the top and
// framed, with a short label in the middle: white capitals with a dark rim, so that they read
// on any of the colours. The colour says what kind of thing it is (a hero's primary attribute,
// an item's kind, a skill's slot), the label which one.
//
// The letters come from two pixel fonts of capitals, digits and a few signs: 5 x 7 cells, and
// 3 x 5 cells for three letters on a 16-pixel tile. On 16 pixels they are drawn cell for pixel,
// so they stay sharp; on bigger tiles they are scaled, with the cell edges smoothed.

#include <string>
#include <string_view>

#include "core/colors.h"
#include "gamedata/images/image.h"

namespace vantor {

enum class TileFrame {
  kFlat,   // heroes and items: a dark frame
  kBevel,  // skills: a dark frame with a light rim inside, as the game's spell buttons
};

struct TileDesign {
  std::string label;  // capitals, digits, "+-'&"; other characters are left out
  Color colour = MakeColor(90, 90, 90);
  TileFrame frame = TileFrame::kFlat;
};

// The longest label that fits a 16-pixel tile (3 x 5 letters), and a bigger one (5 x 7 letters).
inline constexpr size_t kSmallTileLetters = 3;
inline constexpr size_t kBigTileLetters = 5;

// The tile at size x size pixels (8-256), red-first and opaque. Labels longer than fit are cut:
// at most 3 letters below 24 pixels, at most 5 above.
Image DrawTile(const TileDesign& design, int size);

// How many letter cells two labels differ in on a 16-pixel tile, where every cell is a pixel:
// labels that differ in one or two cells ("PAN", "BAN") are hard to tell apart there. Labels of
// different lengths count as far apart (100).
int SmallTileLabelDistance(std::string_view a, std::string_view b);

// True when every character of the label has a letter in the tile fonts (after upper-casing).
bool TileLabelDrawable(std::string_view label);

}  // namespace vantor
