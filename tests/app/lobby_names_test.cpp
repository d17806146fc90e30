// A lobby screenshot read back against the glyph sheet drawn from the same font: the twelve
// names of a lobby picture 1024 pixels high, and of the same lobby on smaller screens (at 768
// pixels high its 16-pixel letters shrunk to 12).

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "app/library/lobby/lobby_screenshot.h"
#include "gamedata/images/glyph_sheet.h"
#include "gamedata/images/image_decoders.h"
#include "gamedata/resource_archive.h"
#include "support/lobby_picture.h"

namespace vantor {
namespace {

std::unique_ptr<GlyphFont> FallbackFont() {
  std::ifstream in(VANTOR_FALLBACK_FONT, std::ios::binary);
  std::vector<uint8_t> fontFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto font = GlyphFont::Open(fontFile, kLobbyFontPixels);
  EXPECT_TRUE(font) << font.error().message();
  return font ? std::move(*font) : nullptr;
}

TEST(LobbyNames, TwelveNamesAtCommonScreenHeights) {
  auto font = FallbackFont();
  ASSERT_TRUE(font);
  GlyphSheet sheet;
  ASSERT_TRUE(sheet.load(ToRgbImage(*RenderGlyphSheet(*font))));
  // Letters that reach below the baseline (g, j, p, q, y, the underscore), brackets and digits,
  // as clan tags and names are written. In this font "g" and "q" are alike above the baseline
  // but for three pixels of its row, which a smaller screen blurs with the row below; "]" and
  // "I" differ where the bracket's lower bar lies just below the baseline and the letter's serif
  // just above it. The common screen heights below the reference one shrink the letters by
  // different fractions of a pixel.
  const std::array<std::string, 12> lobbies[] = {
      {"Nightfall", "Ravenholm", "kiwi.tea", "Morrowind", "L1ghtbringer", "DarkTerror", "Pudgelicious", "Veyra",
       "sn0wbound", "TheAncientOne", "Observer[1]", "~watch~"},
      {"[TDA]gogo", "Ygg_q", "jumpy", "[NoX]Spyder", "qq.gg", "pIq]J[g", "Jojo[2]", "Gyro99", "[o]pqgyj", "xQuietGx",
       "ref[0]", "l3g3nd"},
  };
  for (int height : {1024, 768, 720, 800}) {
    for (const std::array<std::string, 12>& names : lobbies) {
      SCOPED_TRACE(testing::Message() << height << " pixels, " << names[0]);
      const LobbyNames read = RecogniseLobby(ToRgbImage(test::DrawLobbyPicture(*font, names, height)), sheet);
      for (size_t row = 0; row < names.size(); ++row) EXPECT_EQ(read[row], LobbyName{names[row]}) << "row " << row;
    }
  }
}

// A sheet of the cells alone, without what the glyphs have below the baseline (as other tools
// make it), still reads a full-size lobby; only letters that differ below the baseline alone
// (the underscore, and "q" from "g" in this font) need the grid below.
TEST(LobbyNames, ASheetOfTheCellsAloneReadsAFullSizeLobby) {
  auto font = FallbackFont();
  ASSERT_TRUE(font);
  RgbImage cells = ToRgbImage(*RenderGlyphSheet(*font));
  cells.height = kGlyphSheetHeight;
  cells.rgb.resize(static_cast<size_t>(cells.width) * static_cast<size_t>(cells.height) * 3);
  GlyphSheet sheet;
  ASSERT_TRUE(sheet.load(cells));
  EXPECT_EQ(sheet.depth(), 0);
  const std::array<std::string, 12> names = {"[TDA]gogo", "jumpy",    "[NoX]Spyder", "L1ghtbringer", "Jojo[2]",
                                             "Gyro99",    "xQuietGx", "ref[0]",      "Pudgelicious", "kiwi.tea",
                                             "",          "~watch~"};
  EXPECT_EQ(RecogniseLobby(ToRgbImage(test::DrawLobbyPicture(*font, names, 1024)), sheet), test::ReadableNames(names));
}

// Names in letters the sheet does not hold, written by the game in another font (Chinese, Korean
// and Japanese names) or in the lobby font's own Russian and Greek letters, among names the sheet
// reads: each of them is unreadable, with no guessed name, at every common screen height, while
// the names beside them still read. A name that starts in Latin letters ("Pro", "abc") is
// unreadable as a whole.
TEST(LobbyNames, NamesInLettersTheSheetLacksAreUnreadableNotGuessed) {
  auto font = FallbackFont();
  ASSERT_TRUE(font);
  GlyphSheet sheet;
  ASSERT_TRUE(sheet.load(ToRgbImage(*RenderGlyphSheet(*font))));
  struct Foreign {
    size_t row;
    const char* font;
    std::u32string name;
  };
  const Foreign foreign[] = {
      {1, VANTOR_CJK_FONT, U"天下无敌"},     {3, VANTOR_CJK_FONT, U"萧薰儿"},     {5, VANTOR_CJK_FONT, U"김민수"},
      {7, VANTOR_CJK_FONT, U"ネ 子"},        {8, VANTOR_CJK_FONT, U"Pro天下"},    {9, VANTOR_FALLBACK_FONT, U"Жуков"},
      {10, VANTOR_FALLBACK_FONT, U"Αλέξης"}, {11, VANTOR_FALLBACK_FONT, U"abcЖ"},
  };
  const std::array<std::string, 12> readable = {"Nightfall", "", "kiwi_tea", "", "[TDA]gogo", "", "Pudgelicious"};
  Image lobby = test::DrawLobbyPicture(*font, readable, 1024);
  LobbyNames expected = test::ReadableNames(readable);
  for (const Foreign& name : foreign) {
    test::WriteNameInFont(lobby, name.font, name.row, name.name);
    expected[name.row] = {"", true};
  }
  for (int height : {1024, 900, 800, 768, 720}) {
    SCOPED_TRACE(testing::Message() << height << " pixels");
    const LobbyNames read = RecogniseLobby(ToRgbImage(test::ShrinkLobbyPicture(lobby, height)), sheet);
    for (size_t row = 0; row < read.size(); ++row) EXPECT_EQ(read[row], expected[row]) << "row " << row;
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
  EXPECT_EQ(RecogniseLobby(ToRgbImage(test::DrawLobbyPicture(*font, names, 1024)), sheet)[0], LobbyName{"Shipped"});
}

}  // namespace
}  // namespace vantor
