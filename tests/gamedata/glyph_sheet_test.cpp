// The glyph sheet "wc3font" and the lobby pictures drawn with the same font: the sheet's layout
// (cells, baseline, red end markers), the game's font taken from its files, and lobby names at
// the two common screen heights lining up with the sheet's glyphs.

#include "gamedata/images/glyph_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

#include "gamedata/images/image_decoders.h"
#include "support/image_fixtures.h"
#include "support/lobby_picture.h"

namespace vantor {
namespace {

std::vector<uint8_t> FallbackFont() {
  std::ifstream in(VANTOR_FALLBACK_FONT, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::unique_ptr<GlyphFont> OpenFont() {
  auto font = GlyphFont::Open(FallbackFont(), kLobbyFontPixels);
  EXPECT_TRUE(font) << font.error().message();
  return font ? std::move(*font) : nullptr;
}

TEST(GlyphSheet, CellsBaselineAndRedMarkers) {
  auto font = OpenFont();
  ASSERT_TRUE(font);
  Result<Image> rendered = RenderGlyphSheet(*font);
  ASSERT_TRUE(rendered);
  // The sheet is read through the raw RGB file the archive holds.
  Result<Image> sheet = DecodeRawRgb(EncodeRawRgb(*rendered));
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->width, 320);
  ASSERT_EQ(sheet->height, 240);  // the cells, and below them the same cells below the baseline
  for (int code = kGlyphFirstCode; code <= kGlyphLastCode; ++code) {
    const int width = GlyphWidthInSheet(*sheet, code);
    ASSERT_GE(width, 1) << code;
    ASSERT_LE(width, 19) << code;
    EXPECT_EQ(width, font->width(code)) << code;
    const int cellX = (code % 16) * 20, cellY = (code / 16 - 2) * 20;
    int lit = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const uint8_t* p = sheet->pixel(cellX + x, cellY + y);
        if (x == width && y == kGlyphBaseline) continue;  // the marker
        const bool glyph = p[0] || p[1] || p[2];
        if (glyph) ++lit;
        // Nothing right of the marker, nothing below the baseline, no other pure red.
        EXPECT_FALSE(glyph && (x >= width || y > kGlyphBaseline)) << code << " at " << x << "," << y;
        EXPECT_FALSE(p[0] == 255 && p[1] == 0 && p[2] == 0) << code;
      }
    // The blank has no pixels, and neither has the underscore: it lies wholly below the
    // baseline.
    if (code == ' ' || code == '_')
      EXPECT_EQ(lit, 0);
    else
      EXPECT_GT(lit, 3) << static_cast<char>(code);
    // Below the baseline: only the glyph's own columns, and only where the letter reaches down.
    int litBelow = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const uint8_t* p = sheet->pixel(cellX + x, 120 + cellY + y);
        const bool glyph = p[0] || p[1] || p[2];
        litBelow += glyph;
        EXPECT_FALSE(glyph && x >= width) << code << " at " << x << "," << y << " below";
      }
    const auto among = [&](std::string_view codes) { return codes.find(static_cast<char>(code)) != codes.npos; };
    if (among("gjpqy_")) {
      EXPECT_GT(litBelow, 3) << static_cast<char>(code);
    } else if (among("acemnoruvwxz ACEHMNOTXZ0123456789")) {
      EXPECT_EQ(litBelow, 0) << static_cast<char>(code);
    }
  }
  EXPECT_EQ(GlyphWidthInSheet(*sheet, 31), 0);
  EXPECT_EQ(GlyphWidthInSheet(*sheet, 127), 0);
}

TEST(GlyphSheet, FromTheGameFontWhenTheGameIsKnown) {
  test::MemoryFiles game;
  Result<void> written = WriteGameGlyphSheet(game, game);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message(), "Fonts\\FRIZQT__.TTF is not among the game's files");
  game.add("Fonts\\frizqt__.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
  written = WriteGameGlyphSheet(game, game);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message(), "not a font FreeType can read");
  game.add("Fonts\\FRIZQT__.TTF", FallbackFont());
  written = WriteGameGlyphSheet(game, game);
  ASSERT_TRUE(written) << written.error().message();
  std::vector<uint8_t> file;
  ASSERT_TRUE(game.readFile("images\\wc3font.bin", file));
  Result<Image> sheet = DecodeRawRgb(file);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(GlyphWidthInSheet(*sheet, 'W'), OpenFont()->width('W'));
}

// The lobby's names, read back at the reference coordinates (scaled to the picture's height) by
// laying the sheet's glyphs one after the other: the picture's light pixels must be where the
// glyphs have theirs.
TEST(GlyphSheet, LobbyNamesLineUpWithTheSheetAtBothHeights) {
  auto font = OpenFont();
  ASSERT_TRUE(font);
  const Image sheet = *RenderGlyphSheet(*font);
  const std::array<std::string, 12> names = {"Nightfall",    "Ravenholm",     "kiwi_tea",     "Morrowind",
                                             "L1ghtbringer", "DarkTerror",    "Pudgelicious", "Veyra",
                                             "sn0wbound",    "TheAncientOne", "Observer[1]",  "~watch~"};
  for (int height : {1024, 768}) {
    SCOPED_TRACE(height);
    const Image lobby = test::DrawLobbyPicture(*font, names, height);
    ASSERT_EQ(lobby.height, height);
    for (size_t row = 0; row < names.size(); ++row) {
      const int baseline = test::kLobbyBaselines[row];
      int x = test::kLobbyNameX;
      long agree = 0, total = 0;
      for (char ch : names[row]) {
        const int code = static_cast<unsigned char>(ch);
        const int width = GlyphWidthInSheet(sheet, code);
        const int cellX = (code % 16) * 20, cellY = (code / 16 - 2) * 20;
        for (int i = 0; i < width; ++i)
          for (int j = 0; j <= kGlyphBaseline; ++j) {
            const bool glyph =
                sheet.pixels[(static_cast<size_t>(cellY + kGlyphBaseline - j) * sheet.width + cellX + i) * 4 + 2] > 96;
            const int px = (x + i) * height / 1024, py = (baseline - j) * height / 1024;
            const bool picture = lobby.pixels[(static_cast<size_t>(py) * lobby.width + px) * 4 + 2] > 96;
            agree += glyph == picture;
            ++total;
          }
        x += width;
      }
      EXPECT_GT(agree * 100, total * (height == 1024 ? 97 : 85)) << names[row] << ": " << agree << " of " << total;
    }
  }
}

}  // namespace
}  // namespace vantor
