// Tiles drawn for icons without game art, their place in the icon store, and pictures as PNG
// data addresses.

#include "gamedata/images/drawn_tile.h"

#include <gtest/gtest.h>

#include "gamedata/images/icon_store.h"
#include "gamedata/images/png_file.h"
#include "support/image_fixtures.h"

namespace vantor {
namespace {

using test::Bytes;

int WhitePixels(const Image& image) {
  int count = 0;
  for (size_t i = 0; i < image.pixels.size(); i += 4)
    count += image.pixels[i] > 230 && image.pixels[i + 1] > 230 && image.pixels[i + 2] > 230;
  return count;
}

TEST(DrawnTile, LabelsReadAtEverySizeAndTellTilesApart) {
  const Color blue = MakeColor(45, 85, 175);
  for (int size : {16, 24, 32, 64}) {
    SCOPED_TRACE(size);
    Image cm = DrawTile({"CM", blue}, size);
    ASSERT_EQ(cm.width, size);
    ASSERT_EQ(cm.height, size);
    for (size_t i = 3; i < cm.pixels.size(); i += 4) ASSERT_EQ(cm.pixels[i], 255);
    // The letters are white on the colour, and their rim keeps them off the frame.
    EXPECT_GE(WhitePixels(cm), size * size / 20);
    EXPECT_EQ(WhitePixels(DrawTile({"", blue}, size)), 0);
    // One letter, one colour or the frame apart: clearly different pictures.
    const int enough = size * size / 40;
    EXPECT_GE(test::DifferingPixels(cm, DrawTile({"CN", blue}, size)), enough);
    EXPECT_GE(test::DifferingPixels(cm, DrawTile({"CM", MakeColor(175, 45, 35)}, size)), size * size / 3);
    EXPECT_GE(test::DifferingPixels(DrawTile({"QOP", blue}, size), DrawTile({"QOB", blue}, size)), size * size / 128);
    EXPECT_GE(test::DifferingPixels(cm, DrawTile({"CM", blue, TileFrame::kBevel}, size)), size);
  }
  // Lower case is drawn as capitals; characters without a letter are left out; a 16-pixel tile
  // shows three letters, a bigger one five.
  EXPECT_EQ(DrawTile({"cm", blue}, 16).pixels, DrawTile({"CM", blue}, 16).pixels);
  EXPECT_EQ(DrawTile({"C.M", blue}, 16).pixels, DrawTile({"CM", blue}, 16).pixels);
  EXPECT_EQ(DrawTile({"MORPH", blue}, 16).pixels, DrawTile({"MOR", blue}, 16).pixels);
  EXPECT_NE(DrawTile({"MORPH", blue}, 32).pixels, DrawTile({"MOR", blue}, 32).pixels);
  EXPECT_TRUE(TileLabelDrawable("Q0P+-'&?"));
  // Cells apart on 16 pixels: P and B differ in two of the 3 x 5 cells, M and N (5 x 7) in five.
  EXPECT_EQ(SmallTileLabelDistance("PAN", "ban"), 2);
  EXPECT_EQ(SmallTileLabelDistance("CM", "CN"), 5);
  EXPECT_EQ(SmallTileLabelDistance("CM", "CM"), 0);
  EXPECT_EQ(SmallTileLabelDistance("CM", "CMX"), 100);
  EXPECT_FALSE(TileLabelDrawable("克"));
}

TEST(DrawnTile, StandsInForMissingArtUntilTheArtArrives) {
  IconStore store;
  store.addIconFile("images\\Empty.bin", test::MakeRawRgb(16, 16, 9, 9, 9));
  store.addIconFile("images\\BTNReal.bin", test::MakeRawRgb(16, 16, 1, 2, 3));
  // A name that has art keeps it.
  EXPECT_FALSE(store.addDrawnIcon("BTNReal", DrawTile({"RE"}, 16)));
  EXPECT_EQ(store.iconPicture("BTNReal")->pixels[0], 1);
  // A tile joins the small-icon list, as the list controls draw from it; the big one does not.
  ASSERT_TRUE(store.addDrawnIcon("BTNHero", DrawTile({"HE"}, 16)));
  ASSERT_TRUE(store.addDrawnIcon("bigBTNHero", DrawTile({"HE"}, 32)));
  EXPECT_EQ(store.iconIndex("BTNHero"), 2);
  EXPECT_EQ(store.listEntries().size(), 3u);
  EXPECT_EQ(store.iconIndex("bigBTNHero"), 0);
  EXPECT_EQ(store.find("btnhero")->rgb.size(), 16u * 16 * 3);
  EXPECT_FALSE(store.addDrawnIcon("btnhero", DrawTile({"XX"}, 16)));

  // The game's art, imported later, takes the tile's place under every name.
  test::MemoryFiles game;
  const std::vector<uint32_t> palette = {0x404040};
  game.add("Art\\BTNHero.blp", test::MakePalettedBlp(64, 64, 5, palette, Bytes(64 * 64, 0), {}));
  test::MemoryFiles resources;
  EXPECT_TRUE(store.importIcon(game, resources, "Art\\BTNHero.blp", true));
  for (const char* name : {"BTNHero", "btnhero", "bigBTNHero", "images\\BTNHero.bin"}) {
    const IconEntry* entry = store.find(name);
    ASSERT_TRUE(entry) << name;
    EXPECT_FALSE(entry->drawn) << name;
  }
  EXPECT_EQ(store.iconPicture("bigBTNHero")->width, 32);
}

TEST(PngDataAddress, Base64AndThePngSignature) {
  EXPECT_EQ(Base64({}), "");
  EXPECT_EQ(Base64({'f'}), "Zg==");
  EXPECT_EQ(Base64({'f', 'o'}), "Zm8=");
  EXPECT_EQ(Base64({'f', 'o', 'o'}), "Zm9v");
  EXPECT_EQ(Base64({'f', 'o', 'o', 'b', 'a', 'r'}), "Zm9vYmFy");
  EXPECT_EQ(Base64({0xFB, 0xFF}), "+/8=");
  const std::string address = PngDataAddress(DrawTile({"CM"}, 16));
  // The eight signature bytes 89 50 4E 47 0D 0A 1A 0A in base64.
  EXPECT_EQ(address.rfind("data:image/png;base64,iVBORw0KGgo", 0), 0u) << address.substr(0, 40);
  EXPECT_EQ(PngDataAddress(Image{}), "");
}

}  // namespace
}  // namespace vantor
