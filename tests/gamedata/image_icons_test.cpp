// Fitting, icon reduction and import, minimap icons, and the icon store's lookups.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gamedata/images/game_image.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/images/image_decoders.h"
#include "support/image_fixtures.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

using test::Bytes;

Image Solid(int width, int height, uint8_t c0, uint8_t c1, uint8_t c2, uint8_t alpha,
            ChannelOrder order = ChannelOrder::kRgb) {
  Image image = *Image::Create(width, height, order);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = c0;
    image.pixels[i + 1] = c1;
    image.pixels[i + 2] = c2;
    image.pixels[i + 3] = alpha;
  }
  return image;
}

std::vector<int> PixelAt(const Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// --- FitImage --------------------------------------------------------------------------------

TEST(FitImage, WidePictureIsHalvedAndCentredVertically) {
  Image image = Solid(256, 128, 0, 0, 0, 255);
  // One 2 x 2 block with distinct values at the top-left: the output pixel is their average.
  const uint8_t block[4][3] = {{10, 100, 0}, {20, 110, 0}, {30, 120, 0}, {40, 130, 255}};
  for (int i = 0; i < 4; ++i) {
    uint8_t* p = image.pixel(i % 2, i / 2);
    p[0] = block[i][0];
    p[1] = block[i][1];
    p[2] = block[i][2];
  }
  // The right-most column of blocks is half transparent.
  for (int y = 0; y < 128; ++y)
    for (int x = 254; x < 256; ++x) {
      uint8_t* p = image.pixel(x, y);
      p[0] = 200;
      p[3] = 102;
    }
  ASSERT_TRUE(FitImage(image, 128, 128));
  ASSERT_EQ(image.width, 128);
  ASSERT_EQ(image.height, 128);
  // 128 x 64 of content, 32 empty rows above and below.
  for (int x = 0; x < 128; x += 17) {
    EXPECT_EQ(PixelAt(image, x, 31), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(image, x, 96), (std::vector<int>{0, 0, 0, 0}));
  }
  EXPECT_EQ(PixelAt(image, 0, 32), (std::vector<int>{25, 115, 63, 0}));
  // 200 weighted by alpha 102 / 255.
  EXPECT_EQ(PixelAt(image, 127, 95), (std::vector<int>{80, 0, 0, 0}));
}

TEST(FitImage, SmallPictureIsCentredUnscaled) {
  Image image = Solid(10, 4, 100, 50, 25, 255);
  ASSERT_TRUE(FitImage(image, 16, 16));
  EXPECT_EQ(PixelAt(image, 2, 5), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(image, 3, 6), (std::vector<int>{100, 50, 25, 0}));
  EXPECT_EQ(PixelAt(image, 12, 9), (std::vector<int>{100, 50, 25, 0}));
  EXPECT_EQ(PixelAt(image, 13, 10), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FALSE(FitImage(image, 0, 16));
  EXPECT_FALSE(FitImage(image, 16, 100000));
}

// --- Icon reduction --------------------------------------------------------------------------

TEST(ReduceToIcon, CellAveragesAndSharpening) {
  // 64 x 64 of grey 60 with one brighter 4 x 4 cell at (5, 5).
  Image art = Solid(64, 64, 60, 60, 60, 255);
  for (int y = 20; y < 24; ++y)
    for (int x = 20; x < 24; ++x) {
      uint8_t* p = art.pixel(x, y);
      p[0] = p[1] = p[2] = 120;
    }
  Image icon = ReduceToIcon(art, 16, 0.16);
  ASSERT_EQ(icon.width, 16);
  // Flat areas: 60 x 7 / 6 = 70, unchanged by sharpening (also at the corner with 2 neighbours).
  EXPECT_EQ(PixelAt(icon, 0, 0), (std::vector<int>{70, 70, 70, 255}));
  EXPECT_EQ(PixelAt(icon, 10, 12), (std::vector<int>{70, 70, 70, 255}));
  // The bright cell: 140 x 1.64 - 0.16 x 280 + 0.5 = 185.3.
  EXPECT_EQ(PixelAt(icon, 5, 5)[0], 185);
  // Its neighbours: 70 x 1.64 - 0.16 x 350 + 0.5 = 59.3.
  EXPECT_EQ(PixelAt(icon, 4, 5)[1], 59);
  EXPECT_EQ(PixelAt(icon, 5, 6)[2], 59);

  // Bright colours are capped at 255 by the 7/6 factor and by the sharpening.
  Image white = ReduceToIcon(Solid(64, 64, 255, 250, 0, 255), 32, 0.08);
  EXPECT_EQ(PixelAt(white, 31, 31), (std::vector<int>{255, 255, 0, 255}));

  // A picture smaller than the grid leaves empty cells at 0.
  Image tiny = ReduceToIcon(Solid(8, 8, 60, 60, 60, 255), 16, 0.16);
  EXPECT_EQ(PixelAt(tiny, 1, 1)[0], 0);
}

TEST(ReduceToIcon, BlueFirstArtComesOutRedFirst) {
  Image art = Solid(64, 64, 0, 0, 180, 255, ChannelOrder::kBgr);  // red 180
  Image icon = ReduceToIcon(art, 16, 0.16);
  EXPECT_EQ(icon.order, ChannelOrder::kRgb);
  EXPECT_EQ(PixelAt(icon, 8, 8), (std::vector<int>{210, 0, 0, 255}));
}

// --- Importing icons -------------------------------------------------------------------------

Bytes GreyBlp(int side, uint8_t grey) {
  const std::vector<uint32_t> palette = {static_cast<uint32_t>(grey * 0x010101)};
  return test::MakePalettedBlp(side, side, 5, palette, Bytes(side * side, 0), {});
}

TEST(ImportIcon, WritesSmallAndBigIconsOnce) {
  test::MemoryFiles game;
  game.add("ReplaceableTextures\\CommandButtons\\BTNHero.blp", GreyBlp(64, 60));
  test::MemoryFiles resources;
  IconStore store;
  // The object data names ".tga" art that only exists as ".blp".
  EXPECT_TRUE(store.importIcon(game, resources, "ReplaceableTextures\\CommandButtons\\BTNHero.tga", true));
  Bytes small;
  Bytes big;
  ASSERT_TRUE(resources.readFile("images\\BTNHero.bin", small));
  ASSERT_TRUE(resources.readFile("images\\bigBTNHero.bin", big));
  EXPECT_EQ(small.size(), 12u + 768);
  EXPECT_EQ(big.size(), 12u + 3072);
  EXPECT_EQ(small[12], 70);
  EXPECT_EQ(resources.writes, 2);

  EXPECT_EQ(store.entries().size(), 2u);
  EXPECT_EQ(store.iconIndex("btnhero"), 0);
  ASSERT_TRUE(store.iconPicture("BTNHero"));
  EXPECT_EQ(store.iconPicture("bigBTNHero")->width, 32);

  // The same art again (any folder, any case) writes nothing.
  EXPECT_FALSE(store.importIcon(game, resources, "Other\\btnhero.blp", true));
  EXPECT_EQ(resources.writes, 2);
  // Missing art writes nothing either.
  EXPECT_FALSE(store.importIcon(game, resources, "ReplaceableTextures\\CommandButtons\\BTNNobody.blp", false));
  EXPECT_EQ(resources.writes, 2);
}

TEST(ImportIcon, WithoutBigOnlyTheSmallIcon) {
  test::MemoryFiles game;
  game.add("Art\\BTNItem.blp", GreyBlp(32, 0));
  test::MemoryFiles resources;
  IconStore store;
  EXPECT_TRUE(store.importIcon(game, resources, "Art\\BTNItem.blp", false));
  EXPECT_EQ(resources.writes, 1);
  EXPECT_TRUE(resources.hasFile("images\\BTNItem.bin"));
}

// --- Loading game pictures -------------------------------------------------------------------

TEST(LoadGameImage, RetriesWithBlp) {
  test::MemoryFiles files;
  files.add("Art\\Face.blp", GreyBlp(4, 1));
  test::TgaHeader tga;
  tga.width = 1;
  tga.height = 1;
  files.add("Art\\Plain.tga", test::MakeTga(tga, {}, {1, 2, 3}));
  files.add("Art\\Broken.blp", Bytes{1, 2, 3});

  struct Case {
    const char* name;
    bool fromSet;
    bool fromArchive;
  };
  const Case cases[] = {
      {"Art\\Face.blp", true, true},
      {"Art\\Face.tga", true, true},    // extension replaced
      {"Art\\Face.mdx", true, true},
      {"Art\\Face", true, false},       // appended only through an archive set
      {"Art\\Plain.tga", true, true},   // not BLP: read as TGA
      {"Art\\Broken.blp", false, false},
      {"Art\\Missing.tga", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadGameImage(files, c.name).ok(), c.fromSet) << c.name;
    EXPECT_EQ(LoadGameImageFromArchive(files, c.name).ok(), c.fromArchive) << c.name;
  }
  // What is wrong names the file.
  EXPECT_EQ(LoadGameImage(files, "Art\\Broken.blp").error().message(),
            "Art\\Broken.blp: the TGA header is cut short (3 bytes)");
  EXPECT_EQ(LoadGameImage(files, "Art\\Missing.tga").error().message(),
            "there is no Art\\Missing.tga nor Art\\Missing.blp");
  EXPECT_EQ(LoadGameImageFromArchive(files, "Art\\Face").error().message(), "there is no Art\\Face");
}

// --- Minimap icons ---------------------------------------------------------------------------

Bytes Mmp(const std::vector<std::array<uint32_t, 4>>& icons, uint32_t count) {
  Bytes out;
  ByteWriter w(out);
  w.u32(0);
  w.u32(count);
  for (const auto& icon : icons)
    for (uint32_t v : icon) w.u32(v);
  return out;
}

TEST(DrawMinimapIcons, StartLocationIsTintedByItsColour) {
  MinimapIcons icons;
  icons.startLocation = Solid(4, 4, 200, 200, 200, 255);
  icons.goldMine = Solid(2, 2, 10, 20, 30, 255);
  Image minimap = Solid(64, 64, 50, 60, 70, 99);
  // A red start location in the middle, a gold mine in the corner (half outside), an unknown
  // kind, and a start location whose colour has half alpha.
  Bytes mmp = Mmp({{2, 128, 128, 0xFFFF0000}, {0, 0, 0, 0}, {7, 10, 10, 0}, {2, 64, 192, 0x80FFFFFF}}, 4);
  ASSERT_TRUE(DrawMinimapIcons(minimap, mmp, icons));
  // Placed with its top-left at 64 x 128 / 256 - 2 = 30; only channel 0 survives the tint.
  EXPECT_EQ(PixelAt(minimap, 30, 30), (std::vector<int>{200, 0, 0, 99}));
  EXPECT_EQ(PixelAt(minimap, 33, 33), (std::vector<int>{200, 0, 0, 99}));
  EXPECT_EQ(PixelAt(minimap, 34, 34), (std::vector<int>{50, 60, 70, 99}));
  EXPECT_EQ(PixelAt(minimap, 29, 30), (std::vector<int>{50, 60, 70, 99}));
  // The gold mine at (0, 0) - 1: only its bottom-right pixel is on the minimap.
  EXPECT_EQ(PixelAt(minimap, 0, 0), (std::vector<int>{10, 20, 30, 99}));
  EXPECT_EQ(PixelAt(minimap, 1, 1), (std::vector<int>{50, 60, 70, 99}));
  // Half alpha (128): (50 x 127 + 200 x 128) / 255 = 125.
  EXPECT_EQ(PixelAt(minimap, 14, 46), (std::vector<int>{125, 130, 135, 99}));
}

TEST(DrawMinimapIcons, TintFollowsTheIconsChannelOrder) {
  MinimapIcons icons;
  icons.startLocation = Solid(2, 2, 200, 200, 200, 255, ChannelOrder::kBgr);
  Image minimap = Solid(8, 8, 0, 0, 0, 255, ChannelOrder::kBgr);
  ASSERT_TRUE(DrawMinimapIcons(minimap, Mmp({{2, 128, 128, 0xFFFF0000}}, 1), icons));
  // Red is channel 2 in a blue-first picture.
  EXPECT_EQ(PixelAt(minimap, 3, 3), (std::vector<int>{0, 0, 200, 255}));
  // And a red-first icon on a blue-first minimap is brought into the minimap's order.
  icons.startLocation = Solid(2, 2, 200, 200, 200, 255, ChannelOrder::kRgb);
  Image other = Solid(8, 8, 0, 0, 0, 255, ChannelOrder::kBgr);
  ASSERT_TRUE(DrawMinimapIcons(other, Mmp({{2, 128, 128, 0xFF0000FF}}, 1), icons));
  EXPECT_EQ(PixelAt(other, 3, 3), (std::vector<int>{200, 0, 0, 255}));
}

TEST(DrawMinimapIcons, ShortListAndMissingIcons) {
  MinimapIcons icons;  // every icon missing: nothing is drawn
  Image minimap = Solid(8, 8, 1, 2, 3, 4);
  EXPECT_TRUE(DrawMinimapIcons(minimap, Mmp({{2, 128, 128, 0xFFFFFFFF}}, 1), icons));
  EXPECT_EQ(PixelAt(minimap, 4, 4), (std::vector<int>{1, 2, 3, 4}));
  // A count beyond the entries present stops at the end of the data.
  icons.goldMine = Solid(1, 1, 9, 9, 9, 255);
  EXPECT_FALSE(DrawMinimapIcons(minimap, Mmp({{0, 128, 128, 0}}, 0xFFFFFFFF), icons));
  EXPECT_EQ(PixelAt(minimap, 4, 4), (std::vector<int>{9, 9, 9, 4}));
  EXPECT_FALSE(DrawMinimapIcons(minimap, Bytes{1, 2, 3}, icons));
  // Coordinates far outside the map do no harm.
  EXPECT_TRUE(DrawMinimapIcons(minimap, Mmp({{0, 0xFFFFFFFF, 0xFFFFFFFF, 0}}, 1), icons));
}

TEST(LoadMinimapIcons, ReadsTheThreeIconsFromTheGameArchive) {
  test::MemoryFiles war3;
  war3.add("UI\\MiniMap\\MiniMapIcon\\MinimapIconGold.blp", GreyBlp(4, 9));
  war3.add("UI\\MiniMap\\MiniMapIcon\\MinimapIconStartLoc.blp", GreyBlp(8, 200));
  MinimapIcons icons = LoadMinimapIcons(war3);
  ASSERT_TRUE(icons.goldMine);
  EXPECT_EQ(icons.goldMine->width, 4);
  EXPECT_FALSE(icons.neutralBuilding);
  ASSERT_TRUE(icons.startLocation);
  EXPECT_EQ(icons.startLocation->width, 8);
}

TEST(LoadMinimapIcons, WorksOnAFolderLaidOutLikeTheArchive) {
  const std::filesystem::path root = test::MakeTempDir("minimap_icons");
  const std::filesystem::path folder = root / "ui" / "MINIMAP" / "minimapicon";
  std::filesystem::create_directories(folder);
  const Bytes blp = GreyBlp(4, 9);
  std::ofstream(folder / "minimapiconstartloc.BLP", std::ios::binary)
      .write(reinterpret_cast<const char*>(blp.data()), static_cast<std::streamsize>(blp.size()));
  MinimapIcons icons = LoadMinimapIcons(DirectoryFileSource(root));
  EXPECT_FALSE(icons.goldMine);
  ASSERT_TRUE(icons.startLocation);
  EXPECT_EQ(icons.startLocation->height, 4);
}

// --- The icon store --------------------------------------------------------------------------

TEST(IconStore, LookupsListIndicesAndCaptions) {
  test::MemoryFiles resources;
  resources.add("images\\aaa.bin", test::MakeRawRgb(16, 16, 1, 2, 3));       // list index 0
  resources.add("images\\Empty.gif", test::MakeGif(16, 16, {9, 9, 9, 8, 8, 8}, {}, Bytes(256, 0)));  // 1
  resources.add("IMAGES\\GreenBullet.bin", test::MakeRawRgb(16, 16, 0, 255, 0));  // 2
  resources.add("images\\bigHero.bin", test::MakeRawRgb(32, 32, 5, 5, 5));    // not in the list
  resources.add("images\\junk.bin", Bytes{1, 2, 3, 4});                       // no picture
  Bytes cut = test::MakeRawRgb(16, 16, 1, 1, 1);
  cut.pop_back();
  resources.add("images\\short.bin", cut);                                  // size mismatch
  resources.add("dota\\common.txt", Bytes{'x'});                              // not an image
  IconStore store;
  ASSERT_TRUE(store.loadIcons(resources));
  EXPECT_EQ(store.entries().size(), 6u);
  EXPECT_EQ(store.listEntries().size(), 3u);
  EXPECT_FALSE(store.find("common"));

  // Full and base names, without regard to case.
  EXPECT_EQ(store.iconIndex("GreenBullet"), 2);
  EXPECT_EQ(store.iconIndex("images\\greenbullet.BIN"), 2);
  EXPECT_EQ(store.iconIndex("empty"), 1);
  // Loaded pictures of another size, and undecodable files, keep index 0.
  EXPECT_EQ(store.iconIndex("bigHero"), 0);
  EXPECT_EQ(store.iconIndex("junk"), 0);
  EXPECT_FALSE(store.iconPicture("junk"));
  EXPECT_FALSE(store.iconPicture("short"));
  EXPECT_FALSE(store.iconPixels("junk"));
  // Fallbacks: the second name, then "Empty".
  EXPECT_EQ(store.iconIndex("nobody", "GreenBullet"), 2);
  EXPECT_EQ(store.iconIndex("nobody", "nothing"), 1);
  EXPECT_EQ(store.iconIndex("nobody"), 1);

  // Pictures made at run time get the index of "Empty" and no RGB copy.
  const Image* added = store.addImage("minimap", Solid(128, 128, 1, 1, 1, 0));
  ASSERT_TRUE(added);
  EXPECT_EQ(store.iconIndex("Minimap"), 1);
  EXPECT_EQ(store.iconPicture("minimap"), added);
  EXPECT_FALSE(store.iconPixels("minimap"));
  // Adding under the same name replaces the picture; the earlier pointer stays valid until then.
  Image replacement = Solid(4, 4, 2, 2, 2, 0);
  store.addImageCopy("MINIMAP", replacement);
  EXPECT_EQ(store.entries().size(), 7u);
  EXPECT_EQ(store.iconPicture("minimap")->width, 4);
  EXPECT_EQ(replacement.width, 4);

  // Captions by icon name and by list index.
  store.setIconCaption("greenbullet", "Bullet");
  store.setIconCaption("images\\GreenBullet.bin", "Green Bullet");
  store.setIconCaption("nobody", "ignored");
  EXPECT_EQ(store.iconCaption("GreenBullet"), "Green Bullet");
  EXPECT_EQ(store.captionOfListIndex(2), "Green Bullet");
  EXPECT_EQ(store.captionOfListIndex(0), "");
  EXPECT_EQ(store.captionOfListIndex(99), "");
  EXPECT_EQ(store.iconCaption("nobody"), "");
}

TEST(IconStore, RgbCopyRunsFromTheBottomRow) {
  // A 1 x 2 GIF: top pixel red, bottom pixel blue.
  test::MemoryFiles resources;
  resources.add("images\\pair.gif", test::MakeGif(1, 2, {255, 0, 0, 0, 0, 255}, {}, {0, 1}));
  IconStore store;
  ASSERT_TRUE(store.loadIconFile(resources, "images\\pair.gif"));
  EXPECT_FALSE(store.loadIconFile(resources, "images\\none.gif"));
  const IconEntry* entry = store.iconPixels("pair");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->width, 1);
  EXPECT_EQ(entry->height, 2);
  EXPECT_EQ(entry->rgb, (Bytes{0, 0, 255, 255, 0, 0}));
}

TEST(IconStore, EmptyStoreFallsBackToZero) {
  IconStore store;
  EXPECT_EQ(store.iconIndex("anything", "else"), 0);
  EXPECT_FALSE(store.iconPicture("anything"));
  EXPECT_EQ(store.addImage("x", Solid(1, 1, 0, 0, 0, 0))->width, 1);
  EXPECT_EQ(store.iconIndex("x"), 0);
}

}  // namespace
}  // namespace vantor
