// A DotA version's own minimap, taken from its map when the tables are generated.

#include "gamedata/game_files.h"
#include "gamedata/images/map_minimap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/datagen/datagen.h"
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

}  // namespace
}  // namespace vantor
