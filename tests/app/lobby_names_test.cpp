// A lobby screenshot read back against the glyph sheet drawn from the same font: the twelve
// names of a lobby picture 1024 pixels high, and of the same lobby on a screen 768 pixels high
// (its 16-pixel letters shrunk to 12).

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "app/library/lobby_screenshot.h"
#include "gamedata/images/glyph_sheet.h"
#include "gamedata/images/image_decoders.h"
#include "gamedata/resource_archive.h"
#include "support/lobby_picture.h"

namespace vantor {
namespace {

std::unique_ptr<GlyphFont> FallbackFont() {
  std::ifstream in(VANTOR_FALLBACK_FONT, std::ios::binary);
  std::vector<uint8_t> fontFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto font = GlyphFont::Open(fontFile, kLobbyFontPixels, &why);
  EXPECT_TRUE(font) << why;
  return font;
}

TEST(LobbyNames, TwelveNamesAtBothScreenHeights) {
  auto font = FallbackFont();
  ASSERT_TRUE(font);
  GlyphSheet sheet;
  ASSERT_TRUE(sheet.load(ToRgbImage(*RenderGlyphSheet(*font))));
  // Letters that reach below the baseline (g, j, p, q, y), brackets and digits, as clan tags and
  // names are written. The sheet holds nothing below the baseline, so "g" and "q" (and "]" and
  // "I") differ only in their upper parts, which a smaller screen blurs.
  const std::array<std::string, 12> lobbies[] = {
      {"Nightfall", "Ravenholm", "kiwi.tea", "Morrowind", "L1ghtbringer", "DarkTerror", "Pudgelicious", "Veyra",
       "sn0wbound", "TheAncientOne", "Observer[1]", "~watch~"},
      {"[TDA]gogo", "Ygg_q", "jumpy", "[NoX]Spyder", "qq.gg", "pIq]J[g", "Jojo[2]", "Gyro99", "[o]pqgyj", "xQuietGx",
       "ref[0]", "l3g3nd"},
  };
  for (int height : {1024, 768}) {
    for (const std::array<std::string, 12>& names : lobbies) {
      SCOPED_TRACE(testing::Message() << height << " pixels, " << names[0]);
      const std::array<std::string, 12> read =
          RecogniseLobby(ToRgbImage(test::DrawLobbyPicture(*font, names, height)), sheet);
      for (size_t row = 0; row < names.size(); ++row) EXPECT_EQ(read[row], names[row]) << "row " << row;
    }
  }
}

// The sheet that ships in the resources is the one the reader takes when it is given none.
TEST(LobbyNames, TheShippedSheetIsReadFromTheResources) {
  auto font = FallbackFont();
  ASSERT_TRUE(font);
  MemoryResourceArchive resources;
  GlyphSheet sheet;
  EXPECT_FALSE(LoadShippedGlyphSheet(resources, sheet));
  ASSERT_TRUE(resources.writeFile(kGlyphSheetName, {'n', 'o', 't', 'a', 's', 'h', 'e', 'e', 't'}));
  EXPECT_FALSE(LoadShippedGlyphSheet(resources, sheet));
  ASSERT_TRUE(resources.writeFile(kGlyphSheetName, EncodeRawRgb(*RenderGlyphSheet(*font))));
  ASSERT_TRUE(LoadShippedGlyphSheet(resources, sheet));
  std::array<std::string, 12> names;
  names[0] = "Shipped";
  EXPECT_EQ(RecogniseLobby(ToRgbImage(test::DrawLobbyPicture(*font, names, 1024)), sheet)[0], "Shipped");
}

}  // namespace
}  // namespace vantor
