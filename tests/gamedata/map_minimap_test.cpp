// A DotA version's own minimap, taken from its map when the tables are generated.

#include "gamedata/images/map_minimap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/datagen/datagen.h"
#include "gamedata/images/icon_store.h"
#include "analysis/dota_data_store.h"
#include "gamedata/game_files.h"
#include "gamedata/images/image_decoders.h"
#include "gamedata/resource_archive.h"
#include "support/image_fixtures.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

TEST(MapMinimap, FromTheMapBesideTheVersionsTables) {
  test::MemoryFiles archive;
  test::MemoryFiles noMinimap;
  Result<void> imported = ImportMapMinimap(noMinimap, archive, "6.60b");
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error().message(), "the map has no minimap picture (war3mapMap.blp) that can be read");
  // A picture that is there but broken says what is wrong with it.
  test::MemoryFiles broken;
  // A valid signature followed by four zero bytes. The 8 bytes get past the format check and fail
  // on length, hence "8 of 156 bytes" in the expected message.
  broken.add("war3mapMap.blp", {'B', 'L', 'P', '1', 0, 0, 0, 0});
  imported = ImportMapMinimap(broken, archive, "6.60b");
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error().message(),
            "the map has no minimap picture (war3mapMap.blp) that can be read: war3mapMap.blp: the BLP header is cut "
            "short (8 of 156 bytes)");

  const auto path = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.60b.w3x";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test data";
  auto map = OpenMapFiles(path);
  ASSERT_TRUE(map) << map.error().message();
  imported = ImportMapMinimap(**map, archive, "6.60b");
  ASSERT_TRUE(imported) << imported.error().message();
  EXPECT_EQ(VersionMinimapName("6.60b"), "dota_map_6.60b");
  std::vector<uint8_t> file;
  ASSERT_TRUE(archive.readFile("images\\dota_map_6.60b.bin", file));
  Result<Image> minimap = DecodeRawRgb(file);
  ASSERT_TRUE(minimap);
  EXPECT_GT(minimap->width, 63);
  EXPECT_LE(minimap->width, 256);
  EXPECT_LE(minimap->height, 256);
}

TEST(MapMinimap, TheTimelineTakesTheReplaysMapThenTheKeptPictureThenTheFallback) {
  IconStore icons;
  EXPECT_FALSE(FindTimelineMinimap("Maps\\Download\\DotA.w3x", {}, icons, "6.60b"));
  // The widths serve as labels from here on: 8 is the fallback and 16 the picture of 6.60b, so a
  // width tells which source was chosen.
  icons.addImage("dota_map", *Image::Create(8, 8));
  EXPECT_EQ(FindTimelineMinimap("Maps\\Download\\DotA.w3x", {}, icons, "6.60b")->width, 8);
  icons.addImage("dota_map_6.60b", *Image::Create(16, 16));
  EXPECT_EQ(FindTimelineMinimap("Maps\\Download\\DotA.w3x", {}, icons, "6.60b")->width, 16);
  // The store has no picture for 6.84, so the general one is used and not that of another version.
  EXPECT_EQ(FindTimelineMinimap("Maps\\Download\\DotA.w3x", {}, icons, "6.84")->width, 8);

  // The replay's map under the game folder comes first.
  const auto map = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.60b.w3x";
  if (!std::filesystem::exists(map)) GTEST_SKIP() << "no test data";
  const auto game = test::MakeTempDir("timeline-minimap");
  std::filesystem::create_directories(game / "Maps" / "Download");
  // The link recreates the path recorded in the replay below the game folder, without copying the
  // map.
  std::filesystem::create_symlink(map, game / "Maps" / "Download" / "DotA Allstars v6.60b.w3x");
  const auto own = FindTimelineMinimap("Maps\\Download\\DotA Allstars v6.60b.w3x", game, icons, "6.60b");
  ASSERT_TRUE(own);
  // Wider than 63 can be neither the 8 nor the 16 of the stored pictures, so this one came from
  // the map.
  EXPECT_GT(own->width, 63);
  // A map that is not there: the kept picture.
  EXPECT_EQ(FindTimelineMinimap("Maps\\Download\\Gone.w3x", game, icons, "6.60b")->width, 16);
}

// The "No data" flow: generating a version's tables from the user's map also keeps the map's
// minimap under the version's name; temporary tables of a run keep none.
TEST(MapMinimap, TheMapDataGeneratorStoresItBesideTheTables) {
  const auto map = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.60b.w3x";
  const auto war3 = test::TestDataDir() / "gamedata" / "war3-1.27.1";
  if (!std::filesystem::exists(map) || !std::filesystem::exists(war3)) GTEST_SKIP() << "no test data";
  // The same map is generated twice, and only the target name differs. The version in the name is
  // what makes the generator keep a picture.
  for (const char* target : {"dota\\6.60b.txt", "dota\\temp.txt"}) {
    SCOPED_TRACE(target);
    MemoryResourceArchive archive;
    // The common tables must be in the archive before LoadCommonData, which reads them through the
    // store.
    archive.writeText(kCommonDataFileName, DefaultCommonDataText());
    DotaDataStore store(archive);
    ASSERT_TRUE(store.LoadCommonData());
    GenerateOptions options;
    options.war3Folder = war3;
    MapDataGenerator generator(options);
    Result<void> generated = generator.generate(map.string(), target, store);
    ASSERT_TRUE(generated) << generated.error().message();
    std::vector<uint8_t> file;
    const bool versioned = std::string_view(target) == "dota\\6.60b.txt";
    // The read has to succeed for the versioned target and fail for the temporary one. The file
    // name is the same in both rounds, so a picture kept by mistake would show.
    ASSERT_EQ(archive.readFile("images\\dota_map_6.60b.bin", file), versioned);
    if (versioned) {
      EXPECT_TRUE(DecodeRawRgb(file));
    }
  }
}

}  // namespace
}  // namespace vantor
