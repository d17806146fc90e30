// Reading names from a lobby picture: a glyph sheet and a lobby drawn by the test from the same
// glyphs (the program's own sheet of the game font is a resource made elsewhere).

#include "app/library/lobby/lobby_screenshot.h"

#include <gtest/gtest.h>

#include "support/lobby_picture.h"

namespace vantor {
namespace {

// A made-up font: every printable code gets a glyph of its own, 4-9 columns of pseudo-random
// strokes; the blank is 4 empty columns. Light glyphs on black, as names in the lobby.
struct TestFont {
  int width(int ch) const { return ch == 32 ? 4 : 4 + (ch * 7) % 6; }
  bool ink(int ch, int i, int j) const {
    if (ch == 32 || i >= width(ch) - 1 || j < 2 || j > 14) return false;  // a blank column between glyphs
    uint32_t h = static_cast<uint32_t>(ch) * 2654435761u ^ static_cast<uint32_t>(i * 97 + j * 31) * 40503u;
    h ^= h >> 13;
    return (h * 0x5bd1e995u >> 28) & 1;
  }
};

void Put(RgbImage& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
  p[0] = r;
  p[1] = g;
  p[2] = b;
}

RgbImage Sheet(const TestFont& font) {
  RgbImage img{16 * 20, 6 * 20, {}};
  img.rgb.assign(static_cast<size_t>(img.width) * img.height * 3, 0);
  for (int ch = 32; ch <= 126; ++ch) {
    int x0 = (ch % 16) * 20, base = (ch / 16 - 2) * 20 + 18;
    for (int i = 0; i < font.width(ch); ++i)
      for (int j = 0; j < 19; ++j)
        if (font.ink(ch, i, j)) Put(img, x0 + i, base - j, 230, 230, 230);
    Put(img, x0 + font.width(ch), base, 255, 0, 0);
  }
  return img;
}

RgbImage Lobby(const TestFont& font, const std::array<std::string, 12>& names) {
  RgbImage img{700, 1024, {}};
  img.rgb.assign(static_cast<size_t>(img.width) * img.height * 3, 0);
  for (size_t r = 0; r < names.size(); ++r) {
    int x = kLobbyNameX;
    for (char c : names[r]) {
      for (int i = 0; i < font.width(c); ++i)
        for (int j = 0; j < 19; ++j)
          if (font.ink(c, i, j)) Put(img, x + i, kLobbyBaselines[r] - j, 230, 230, 230);
      x += font.width(c);
    }
  }
  return img;
}

TEST(LobbyScreenshot, ReadsTheNamesDrawnWithTheSheetsGlyphs) {
  TestFont font;
  GlyphSheet sheet;
  ASSERT_TRUE(sheet.load(Sheet(font)));
  EXPECT_EQ(sheet.width('A'), font.width('A'));
  std::array<std::string, 12> names = {"Quelm", "[Pro]Ranger", "xX_l33t_Xx", "",         "Neo~",      "abc",
                                       "Zz9",   "a.b-c",       "W|E",        "kiwi tea", "Observer1", ""};
  EXPECT_EQ(RecogniseLobby(Lobby(font, names), sheet), test::ReadableNames(names));
}

TEST(LobbyScreenshot, BadSheetsAndEmptyPictures) {
  GlyphSheet sheet;
  EXPECT_FALSE(sheet.load(RgbImage{10, 10, std::vector<uint8_t>(300)}));
  TestFont font;
  ASSERT_TRUE(sheet.load(Sheet(font)));
  RgbImage empty{0, 0, {}};
  EXPECT_EQ(RecogniseLobbyName(empty, sheet, 106), LobbyName{});
  RgbImage black{50, 80, std::vector<uint8_t>(50 * 80 * 3)};
  EXPECT_EQ(RecogniseLobby(black, sheet), LobbyNames{});
}

}  // namespace
}  // namespace vantor
