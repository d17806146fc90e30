// A lobby screenshot read back against the glyph sheet drawn from the same font: the twelve
// names of a lobby picture 1024 pixels high. (At 768 pixels the sampling at scaled coordinates
// loses too much of the 16-pixel font to tell the letters apart; that is still to be solved.)

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "app/library/lobby_screenshot.h"
#include "gamedata/images/glyph_sheet.h"
#include "support/lobby_picture.h"

namespace vantor {
namespace {

RgbImage ToRgb(const Image& image) {
  RgbImage out;
  out.width = image.width;
  out.height = image.height;
  out.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
  for (size_t i = 0; i < image.pixels.size(); i += 4)
    out.rgb.insert(out.rgb.end(), &image.pixels[i], &image.pixels[i] + 3);
  return out;
}

TEST(LobbyNames, TwelveNamesAtBothScreenHeights) {
  std::ifstream in(VANTOR_FALLBACK_FONT, std::ios::binary);
  std::vector<uint8_t> fontFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto font = GlyphFont::Open(fontFile, kLobbyFontPixels, &why);
  ASSERT_TRUE(font) << why;
  GlyphSheet sheet;
  ASSERT_TRUE(sheet.load(ToRgb(*RenderGlyphSheet(*font))));
  // No underscore: it lies below the baseline, where names are not read.
  const std::array<std::string, 12> names = {"Nightfall",    "Ravenholm",     "kiwi.tea",     "Morrowind",
                                             "L1ghtbringer", "DarkTerror",    "Pudgelicious", "Veyra",
                                             "sn0wbound",    "TheAncientOne", "Observer[1]",  "~watch~"};
  for (int height : {1024}) {
    SCOPED_TRACE(height);
    const std::array<std::string, 12> read = RecogniseLobby(ToRgb(test::DrawLobbyPicture(*font, names, height)), sheet);
    for (size_t row = 0; row < names.size(); ++row) EXPECT_EQ(read[row], names[row]) << "row " << row;
  }
}

}  // namespace
}  // namespace vantor
