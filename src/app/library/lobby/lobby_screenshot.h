#pragma once
// Reading the player names from a picture of the Warcraft III game lobby, by matching it against
// a sheet of the game font's glyphs.
//
// The sheet: glyphs of the codes 32-126 in cells of 20 x 20 pixels, 16 cells a row, code ch in
// column ch mod 16 of row ch / 16 - 2. A glyph stands on its cell's pixel row 18 and is 19 pixels
// high; a pure red pixel on that row ends it, its column giving the glyph's width. A sheet twice
// as high holds below those rows a second grid of the same cells with the glyphs' parts below
// the baseline (gamedata/images/glyph_sheet.h); without it, what lies below is not known.
//
// The lobby: in a picture 1024 pixels high, names start at x = 47 on twelve baselines (five
// Sentinel slots, five Scourge slots, two observers). A picture of another height shows the same
// lobby scaled by height / 1024; it is read at its own scale, against the sheet's glyphs scaled
// the same way.
//
// A name is read glyph by glyph, each the sheet's best match. Where the lobby shows letters the
// sheet does not hold (a Chinese or Russian name, drawn by the game in another font), even the
// best match is far off; rather than a guess made of the nearest Latin letters, such a name is
// reported as unreadable.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/file_source.h"
#include "gamedata/images/image.h"

namespace vantor {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first

  uint8_t blue(int x, int y) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + 2]; }
};

inline constexpr std::array<int, 12> kLobbyBaselines = {106, 149, 191, 234, 277, 343, 386, 428, 471, 514, 580, 623};
inline constexpr int kLobbyNameX = 47;

class GlyphSheet {
 public:
  static constexpr int kCell = 20;
  static constexpr int kBaseline = 18;
  static constexpr int kHeight = 19;

  // False when the picture is too small for the 95 glyphs.
  bool load(const RgbImage& sheet);
  // The glyph's width (0 for a code without a marker or outside 32-126).
  int width(int ch) const { return ch >= 32 && ch <= 126 ? widths_[static_cast<size_t>(ch - 32)] : 0; }
  // The blue component of pixel column i, j rows above the baseline; a negative j is -j rows
  // below it, down to -depth().
  int blue(int ch, int i, int j) const;
  // How many rows below the baseline the sheet holds (the deepest glyph's); 0 for a sheet
  // without the grid below.
  int depth() const { return depth_; }
  // True for a glyph with no lit pixel (the blank, and in a sheet without the grid below, the
  // glyphs that lie wholly below the baseline).
  bool blank(int ch) const { return ch < 32 || ch > 126 || blank_[static_cast<size_t>(ch - 32)]; }
  const RgbImage& image() const { return sheet_; }

 private:
  RgbImage sheet_;
  std::array<int, 95> widths_{};
  std::array<bool, 95> blank_{};
  int depth_ = 0;
};

// The picture as the reader samples it: its first three channels in red, green, blue order.
RgbImage ToRgbImage(const Image& image);
// The glyph sheet that ships in the resources ("images\\wc3font.bin", drawn from the game's font
// when the game folder was known, else from a free font of similar shape). False when the
// resources have none or it is not a sheet.
bool LoadShippedGlyphSheet(const FileSource& resources, GlyphSheet& sheet);

// What one name row of a lobby picture holds: a name, nothing (an empty slot), or writing that
// does not match the sheet's glyphs.
struct LobbyName {
  std::string name;  // empty for an empty slot and for an unreadable name
  bool unreadable = false;
  bool operator==(const LobbyName&) const = default;
};
using LobbyNames = std::array<LobbyName, 12>;

// How far a glyph read from the picture may be from the sheet's and still count as that glyph:
// the root mean square, over the picture pixels the glyph covers, of the reader's per-pixel term
// (0-255, the scale of a brightness; a slot's dark panel alone comes to about 38, the panel not
// being the sheet's black). Measured on lobbies drawn in the sheet's font at screen heights of
// 720-1200 pixels, as PNG and as JPEG of quality 75-100: every glyph of a name read right stays
// at or below 46. Chinese, Korean and Japanese names come to 65-96; Russian and Greek names in the
// lobby font to 58-70 where they hold letters unlike any Latin one (Ж, Д, λ), while letters shaped
// like Latin ones (П, к, ё) still pass for those.
inline constexpr double kUnreadableGlyphMismatch = 55;

// The name on one baseline of the lobby picture (reference coordinates).
LobbyName RecogniseLobbyName(const RgbImage& picture, const GlyphSheet& sheet, int baseline);
// The twelve names of a lobby picture, in baseline order.
LobbyNames RecogniseLobby(const RgbImage& picture, const GlyphSheet& sheet);

}  // namespace vantor
