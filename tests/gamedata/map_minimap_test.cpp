// A DotA version's own minimap, taken from its map when the tables are generated.

#include "gamedata/game_files.h"
#include "gamedata/images/map_minimap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/datagen/datagen.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/images/image_decoders.h"
#include "support/image_fixtures.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

TEST(MapMinimap, FromTheMapBesideTheVersionsTables) {
  test::MemoryFiles archive;
  std::string why;
  test::MemoryFiles noMinimap;
  EXPECT_FALSE(ImportMapMinimap(noMinimap, archive, "6.60b", &why));
  EXPECT_NE(why.find("war3mapMap.blp"), std::string::npos) << why;

  const auto path = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.60b.w3x";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test data";
  auto map = OpenMapFiles(path, &why);
  ASSERT_TRUE(map) << why;
  ASSERT_TRUE(ImportMapMinimap(*map, archive, "6.60b", &why)) << why;
  EXPECT_EQ(VersionMinimapName("6.60b"), "dota_map_6.60b");
  std::vector<uint8_t> file;
  ASSERT_TRUE(archive.readFile("images\\dota_map_6.60b.bin", file));
  std::optional<Image> minimap = DecodeRawRgb(file);
  ASSERT_TRUE(minimap);
  EXPECT_GT(minimap->width, 63);
  EXPECT_LE(minimap->width, 256);
  EXPECT_LE(minimap->height, 256);
}

TEST(MapMinimap, TheTimelineTakesTheReplaysMapThenTheKeptPictureThenTheFallback) {
  IconStore icons;
  EXPECT_FALSE(FindTimelineMinimap("Maps\\Download\\DotA.w3x", {}, icons, "6.60b"));
  icons.addImage("dota_map", *Image::Create(8, 8));
  EXPECT_EQ(FindTimelineMinimap("Maps\\Download\\DotA.w3x", {}, icons, "6.60b")->width, 8);
  icons.addImage("dota_map_6.60b", *Image::Create(16, 16));
  EXPECT_EQ(FindTimelineMinimap("Maps\\Download\\DotA.w3x", {}, icons, "6.60b")->width, 16);
  EXPECT_EQ(FindTimelineMinimap("Maps\\Download\\DotA.w3x", {}, icons, "6.84")->width, 8);

  // The replay's map under the game folder comes first.
  const auto map = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.60b.w3x";
  if (!std::filesystem::exists(map)) GTEST_SKIP() << "no test data";
  const auto game = test::MakeTempDir("timeline-minimap");
  std::filesystem::create_directories(game / "Maps" / "Download");
  std::filesystem::create_symlink(map, game / "Maps" / "Download" / "DotA Allstars v6.60b.w3x");
  const auto own = FindTimelineMinimap("Maps\\Download\\DotA Allstars v6.60b.w3x", game, icons, "6.60b");
  ASSERT_TRUE(own);
  EXPECT_GT(own->width, 63);
  // A map that is not there: the kept picture.
  EXPECT_EQ(FindTimelineMinimap("Maps\\Download\\Gone.w3x", game, icons, "6.60b")->width, 16);
}

}  // namespace
}  // namespace vantor
