// DotA games on renamed maps: recognised by their stat stores, mode command and the hero, item
// and skill ids the players use, with the version whose tables explain most of those ids.

#include "analysis/dota_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/datagen/datagen.h"
#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "core/object_id.h"
#include "gamedata/resource_archive.h"
#include "replay/replay_reader.h"
#include "support/dota_game.h"
#include "support/result_text.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRenamedMap = "Maps\\Download\\qcloud_12345678.w3x";

ObjectId Id(const char (&text)[5]) { return MakeObjectId(text); }

TEST(DotaContent, ClosestVersionKnowsMostOfTheIdsSeen) {
  const std::vector<VersionIdSet> sets = {
      {MakeVersion(6, 50), {Id("A001"), Id("A002"), Id("H001")}},
      {MakeVersion(6, 60), {Id("A001"), Id("B001"), Id("H001")}},
      {MakeVersion(6, 70), {Id("C001")}},
  };
  struct Case {
    std::vector<ObjectId> ids;  // sorted
    VersionNumber version;
    int known, seen;
  };
  const Case cases[] = {
      // Ids no table knows (shops, creeps) say nothing about the version.
      {{Id("A002"), Id("H001"), Id("nshp")}, MakeVersion(6, 50), 2, 2},
      // An id known elsewhere but not here counts against a version.
      {{Id("A001"), Id("B001"), Id("H001")}, MakeVersion(6, 60), 3, 3},
      {{Id("A001"), Id("A002"), Id("B001"), Id("H001")}, MakeVersion(6, 60), 3, 4},
      // Equally good: the newer version.
      {{Id("A001"), Id("H001")}, MakeVersion(6, 60), 2, 2},
      {{Id("A002"), Id("B001"), Id("C001")}, MakeVersion(6, 70), 1, 3},
      {{Id("nshp")}, 0, 0, 0},
      {{}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const VersionFit fit = FitVersions(c.ids, sets);
    EXPECT_EQ(fit.version, c.version) << FormatVersion(c.version);
    EXPECT_EQ(fit.known, c.known) << FormatVersion(c.version);
    EXPECT_EQ(fit.seen, c.seen) << FormatVersion(c.version);
  }
}

// Synthetic games against the fixture tables (6.83 and 6.84; 6.83 lacks the Moonblade's skills).
TEST(DotaContent, VersionSourceOfSyntheticGames) {
  struct Case {
    const char* name;
    std::string_view mapPath;
    std::optional<VersionNumber> override;
    bool stats, mode;
    std::vector<std::string> ids;  // used by player 1 as skill orders
    bool isDota;
    DotaVersionSource source;
    VersionNumber version;
    int known, seen;
  };
  const Case cases[] = {
      {"renamed, stores and skills of 6.84",
       kRenamedMap,
       {},
       true,
       false,
       {"AW01", "AM01", "I003", "nshp"},
       true,
       DotaVersionSource::kContent,
       MakeVersion(6, 84),
       3,
       3},
      {"renamed, mode command only", kRenamedMap, {}, false, true, {}, true, DotaVersionSource::kContent, 0, 0, 0},
      {"renamed, ids both versions know: the newer",
       kRenamedMap,
       {},
       true,
       false,
       {"AW01", "I003"},
       true,
       DotaVersionSource::kContent,
       MakeVersion(6, 84),
       2,
       2},
      {"renamed, nothing of DotA",
       kRenamedMap,
       {},
       false,
       false,
       {"hfoo", "AHbz"},
       false,
       DotaVersionSource::kNone,
       0,
       0,
       0},
      {"map path names the version",
       "Maps\\Download\\DotA Allstars v6.83.w3x",
       {},
       true,
       true,
       {"AM01", "AM02"},
       true,
       DotaVersionSource::kMapPath,
       MakeVersion(6, 83),
       0,
       0},
      {"override wins",
       "Maps\\Download\\DotA Allstars v6.84.w3x",
       MakeVersion(6, 83),
       true,
       true,
       {"AM01"},
       true,
       DotaVersionSource::kOverride,
       MakeVersion(6, 83),
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::DotaGame game(c.mapPath);
    auto& b = game.builder();
    if (c.mode) game.command(2000, 1, "-apsd");
    if (c.stats) game.store(3000, "Data", "Mode", 1);
    uint32_t t = 10000;
    for (const std::string& id : c.ids) game.at(t += 1000, 1, b.ability(TextToObjectId(id)));
    game.until(400000);
    test::DotaLoadSettings settings;
    settings.dotaVersion = c.override;
    auto load = test::LoadDota(game.file(), settings);
    const Replay& r = *load->replay;
    ASSERT_TRUE(load->ok) << load->error;
    EXPECT_EQ(r.isDota, c.isDota);
    EXPECT_EQ(r.dotaVersionSource, c.source);
    if (c.isDota) {
      EXPECT_EQ(r.dotaVersion, c.version) << FormatVersion(r.dotaVersion);
    }
    EXPECT_EQ(r.dotaIdsKnown, c.known);
    EXPECT_EQ(r.dotaIdsSeen, c.seen);
  }
}

// Two crafted versions that each know half of what the game uses: DotA by its stat stores, but
// no tables fit well enough to read its heroes with: DotA without tables, version unknown.
TEST(DotaContent, BelowTheThresholdNoTablesAreTaken) {
  MemoryResourceArchive archive;
  archive.writeText(kCommonDataFileName, DefaultCommonDataText());
  archive.writeText("dota\\6.50.txt",
                    "[HERO]\r\n\"Alpha\",\"A\",0,\"BTNA\",0,1,,,,,,HA01\r\n[ITEM]\r\n[ABILITY]\r\n"
                    "\"Alpha Bolt\",0,\"BTNAB\",AA01\r\n[RECIPE]\r\n");
  archive.writeText("dota\\6.60.txt",
                    "[HERO]\r\n\"Beta\",\"B\",0,\"BTNB\",0,2,,,,,,HB01\r\n[ITEM]\r\n[ABILITY]\r\n"
                    "\"Beta Bolt\",0,\"BTNBB\",AB01\r\n[RECIPE]\r\n");
  DotaDataStore store(archive);
  std::string why;
  ASSERT_TRUE(test::Ok(store.LoadCommonData()));
  test::DotaGame game(kRenamedMap);
  auto& b = game.builder();
  game.store(3000, "Data", "Mode", 1)
      .at(10000, 1, b.ability(Id("AA01")))
      .at(11000, 2, b.ability(Id("HB01")))
      .at(12000, 3, b.ability(Id("AB01")))
      .at(13000, 4, b.ability(Id("HA01")))
      .until(60000);
  const test::Bytes file = game.file();
  DotaAnalysis analysis(store);
  ReplayLoadOptions options;
  options.hooks = &analysis;
  Replay replay;
  ReplayReader reader;
  ASSERT_TRUE(reader.load(replay, file, options)) << reader.errorText();
  EXPECT_TRUE(replay.isDota);
  EXPECT_EQ(replay.dotaVersionSource, DotaVersionSource::kContent);
  EXPECT_EQ(replay.dotaVersion, 0);
  EXPECT_EQ(replay.dotaIdsKnown, 2);  // 6.60, the newer of two equally good: 50%
  EXPECT_EQ(replay.dotaIdsSeen, 4);
  ASSERT_TRUE(replay.dotaData);
  EXPECT_EQ(replay.dotaData->HeroCount(), 1);  // the placeholder only
}

// The whole game's learn and buy clicks judge the tables chosen from its first minutes: a game
// whose later clicks the tables mostly do not know is read again without them, and one click
// more or less decides at the threshold; too few clicks say nothing against the first minutes.
TEST(DotaContent, WholeGameClicksJudgeTheTables) {
  MemoryResourceArchive archive;
  archive.writeText(kCommonDataFileName, DefaultCommonDataText());
  archive.writeText("dota\\6.50.txt",
                    "[HERO]\r\n\"Alpha\",\"A\",0,\"BTNA\",0,1,,,,,,HA01\r\n[ITEM]\r\n"
                    "\"Alpha Blade\",500,\"BTNI\",IA01\r\n[ABILITY]\r\n"
                    "\"Alpha Bolt\",0,\"BTNAB\",AA01\r\n[RECIPE]\r\n");
  DotaDataStore store(archive);
  std::string why;
  ASSERT_TRUE(test::Ok(store.LoadCommonData()));
  struct Case {
    const char* name;
    int known;    // clicks of AA01 and IA01 after the first minutes
    int unknown;  // clicks of AZ99 and IZ99, ids no table lists
    bool tables;
  };
  const Case cases[] = {
      {"few clicks, however unknown", 0, 18, true},   // 1 + 18 < 20 clicks
      {"60% known", 11, 8, true},                     // 12 of 20
      {"just below 60%", 10, 9, false},               // 11 of 20
      {"mostly unknown", 2, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::DotaGame game(kRenamedMap);
    auto& b = game.builder();
    game.store(3000, "Data", "Mode", 1).at(10000, 1, b.ability(Id("HA01"))).at(11000, 1, b.ability(Id("AA01")));
    GameTime t = kDotaContentWindow + 1000;
    for (int i = 0; i < c.known; ++i) game.at(t += 1000, 2, b.ability(i % 2 ? Id("IA01") : Id("AA01")));
    for (int i = 0; i < c.unknown; ++i) game.at(t += 1000, 2, b.ability(i % 2 ? Id("IZ99") : Id("AZ99")));
    game.until(t + 60000);
    DotaAnalysis analysis(store);
    ReplayLoadOptions options;
    options.hooks = &analysis;
    Replay replay;
    ReplayReader reader;
    ASSERT_TRUE(reader.load(replay, game.file(), options)) << reader.errorText();
    EXPECT_TRUE(replay.isDota);
    EXPECT_EQ(replay.dotaVersionSource, DotaVersionSource::kContent);
    EXPECT_EQ(replay.dotaVersion, c.tables ? MakeVersion(6, 50) : 0);
    if (c.tables) {
      EXPECT_EQ(replay.builds.tableClicks, 1 + c.known + c.unknown);
      EXPECT_EQ(replay.builds.tableClicksKnown, 1 + c.known);
    } else {
      // Read again without tables: the whole game's figures are the fit it reports.
      EXPECT_EQ(replay.dotaIdsSeen, 1 + c.known + c.unknown);
      EXPECT_EQ(replay.dotaIdsKnown, 1 + c.known);
      ASSERT_TRUE(replay.dotaData);
      EXPECT_EQ(replay.dotaData->HeroCount(), 1);  // the placeholder only
    }
  }
}

std::vector<fs::path> Replays(const char* folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(test::TestDataDir() / "replays" / folder, ec))
    if (e.path().extension() == ".w3g") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The real games against the shipped tables: every DotA game of the test data (all on renamed
// maps) is recognised with a version that fits, and none of the other games is.
TEST(DotaContent, RealGames) {
  const std::vector<fs::path> dota = Replays("dota"), classic = Replays("classic");
  if (dota.empty() || classic.empty()) GTEST_SKIP() << "no real games in the test data";
  DirectoryResourceArchive archive(fs::path(VANTOR_SOURCE_DIR) / "resources");
  DotaDataStore store(archive);
  std::string why;
  ASSERT_TRUE(test::Ok(store.LoadCommonData()));
  DotaAnalysis analysis(store);
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  auto load = [&](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    ReplayLoadOptions options;
    options.hooks = &analysis;
    replay->reset();
    return reader.load(*replay, bytes, options);
  };
  for (const fs::path& file : dota) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(load(file)) << reader.errorText();
    EXPECT_TRUE(replay->isDota);
    EXPECT_EQ(replay->dotaVersionSource, DotaVersionSource::kContent);
    // Two games end before anyone picks or buys anything: DotA by their stores, without tables.
    if (replay->dotaIdsSeen == 0) {
      EXPECT_EQ(replay->dotaVersion, 0);
    } else {
      EXPECT_TRUE(replay->dotaVersion == MakeVersion(6, 84) || replay->dotaVersion == ParseVersion("6.88c") ||
                  replay->dotaVersion == ParseVersion("6.88f"))
          << FormatVersion(replay->dotaVersion);
      // The chosen tables know every id but, at most, one that only another 6.8x version's know.
      EXPECT_LE(replay->dotaIdsSeen - replay->dotaIdsKnown, 1);
    }
    std::printf("%-100s %-6s %3d/%3d\n", file.filename().c_str(), FormatVersion(replay->dotaVersion).c_str(),
                replay->dotaIdsKnown, replay->dotaIdsSeen);
  }
  for (const fs::path& file : classic) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(load(file)) << reader.errorText();
    EXPECT_FALSE(replay->isDota);
    EXPECT_EQ(replay->dotaVersionSource, DotaVersionSource::kNone);
  }
}

}  // namespace
}  // namespace vantor
