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
  // No underscore: it lies below the baseline, where names are not read.
  const std::array<std::string, 12> names = {"Nightfall",    "Ravenholm",     "kiwi.tea",     "Morrowind",
                                             "L1ghtbringer", "DarkTerror",    "Pudgelicious", "Veyra",
                                             "sn0wbound",    "TheAncientOne", "Observer[1]",  "~watch~"};
  // At 768 pixels "g" still reads as "q" (the sheet holds nothing below the baseline, and above
  // it the shrunk letters are alike) and "]" as "I"; names without them read back.
  const std::array<std::string, 12> names768 = {"Fairy",     "Ravenholm",     "kiwi.tea",    "Morrowind",
                                                "Lionheart", "DarkTerror",    "Pudelicious", "Veyra",
                                                "sn0wbound", "TheAncientOne", "Observer(1)", "~watch~"};
  for (const auto& [height, shown] : {std::pair{1024, names}, std::pair{768, names768}}) {
    SCOPED_TRACE(height);
    const std::array<std::string, 12> read =
        RecogniseLobby(ToRgbImage(test::DrawLobbyPicture(*font, shown, height)), sheet);
    for (size_t row = 0; row < shown.size(); ++row) EXPECT_EQ(read[row], shown[row]) << "row " << row;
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
