#pragma once
// The glyph sheet "wc3font": the letters of the game's lobby font, against which the player names
// of a lobby screenshot are read. Codes 32-126 sit in cells of 20 x 20 pixels, 16 cells to a row,
// the first row holding codes 32-47 (code c in column c mod 16 of row c / 16 - 2). A glyph stands
// on its cell's row 18 (the baseline) and is at most 19 pixels high; on the baseline, one pure
// red pixel (255, 0, 0) ends the glyph, its column in the cell being the glyph's width. The
// letters are light on black, as names are in the lobby.
//
// Below those 120 rows the sheets drawn here hold a second grid of the same cells with what the
// glyphs have below the baseline (row r of a cell: r + 1 rows below it). Letters such as "g" and
// "q" differ mostly there; on a smaller screen, where the lobby's letters are shrunk, their
// upper parts alone no longer tell them apart. A reader that knows only the first 120 rows
// reads such a sheet as before, and a sheet without the second grid is still a sheet.
//
// The sheet is rendered with FreeType from the game's own font (Fonts\FRIZQT__.TTF inside its
// archives) when the game folder is known; the build renders a fallback from a free font of
// similar shape.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/file_source.h"
#include "gamedata/images/image.h"

namespace vantor {

inline constexpr int kGlyphCell = 20;
inline constexpr int kGlyphColumns = 16;
inline constexpr int kGlyphBaseline = 18;
inline constexpr int kGlyphFirstCode = 32;
inline constexpr int kGlyphLastCode = 126;
inline constexpr int kGlyphSheetWidth = kGlyphCell * kGlyphColumns;                                        // 320
inline constexpr int kGlyphSheetHeight = kGlyphCell * ((kGlyphLastCode + 1 - kGlyphFirstCode + 15) / 16);  // 120
// With the grid of what lies below the baseline.
inline constexpr int kGlyphSheetWithDescentHeight = 2 * kGlyphSheetHeight;  // 240
// The pixel size of the lobby's names in a screenshot 1024 pixels high.
inline constexpr int kLobbyFontPixels = 16;
// The lobby font inside the game's archives.
inline constexpr std::string_view kGameLobbyFont = "Fonts\\FRIZQT__.TTF";
inline constexpr std::string_view kGlyphSheetName = "images\\wc3font.bin";

// A font opened with FreeType at one pixel size, drawing the glyphs of codes 32-126 the way the
// sheet holds them.
class GlyphFont {
 public:
  // An error when FreeType cannot read the font.
  static Result<std::unique_ptr<GlyphFont>> Open(std::vector<uint8_t> fontFile, int pixelSize);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // The glyph's width in the sheet (its advance, 1-19); 0 for a code outside 32-126.
  int width(int code) const;
  // Draws the glyph with its baseline at row `baseline` and its pen at column x: each pixel
  // becomes the colour scaled by the glyph's coverage over black. Pixels outside stay as they are.
  void draw(Image& image, int x, int baseline, int code, uint8_t red, uint8_t green, uint8_t blue) const;
  // Draws a text glyph by glyph (codes outside 32-126 as blanks); returns the pen after it.
  int drawText(Image& image, int x, int baseline, std::string_view text, uint8_t red, uint8_t green,
               uint8_t blue) const;

 private:
  struct Glyph {
    int width = 0;
    int left = 0, top = 0, columns = 0, rows = 0;
    std::vector<uint8_t> coverage;
  };
  GlyphFont() = default;
  std::vector<Glyph> glyphs_;  // codes 32-126
};

// The sheet of the font, with the grid below the baseline: 320 x 240 pixels.
Result<Image> RenderGlyphSheet(const GlyphFont& font);
// The width of a code's glyph in a sheet (the marker's column), 0 when its cell has no marker.
int GlyphWidthInSheet(const Image& sheet, int code);

// Renders the game's lobby font from the game's files and writes it as the sheet
// (images\wc3font.bin). An error when the font is missing or unreadable.
class ResourceSink;
Result<void> WriteGameGlyphSheet(const FileSource& gameFiles, ResourceSink& sink);

}  // namespace vantor
