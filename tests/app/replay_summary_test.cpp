// The game cache's summary of a replay comes from a quick load, which decodes only the actions a
// summary reads: for every replay of the shared test data it equals the summary of a full load
// (the DotA games read with the shipped 6.84 tables, so heroes, items, skills and the map's
// statistics take part).

#include "app/library/cache/replay_summary.h"

#include <gtest/gtest.h>

#include "app/game_opener.h"
#include "app/library/cache/cache_builder.h"
#include "core/text.h"
#include "core/version_number.h"
#include "export/game_report.h"
#include "gamedata/resource_archive.h"
#include "support/dota_fixtures.h"
#include "support/dota_game.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// The fields in which two summaries differ, for the failure message ("" when equal).
std::string Differences(const CacheEntry& a, const CacheEntry& b) {
  std::string out;
  auto field = [&out](const std::string& name, auto x, auto y) {
    if (x != y) out += " " + name + ": " + std::to_string(x) + " vs " + std::to_string(y);
  };
  field("length", a.length, b.length);
  field("winner", a.winner, b.winner);
  field("mapVersion", a.mapVersion, b.mapVersion);
  field("players", a.playerCount, b.playerCount);
  if (a.mode != b.mode) out += " mode: " + a.mode + " vs " + b.mode;
  if (a.ratio != b.ratio) out += " ratio: " + a.ratio + " vs " + b.ratio;
  for (size_t i = 0; i < a.players.size(); ++i) {
    const CachePlayer& p = a.players[i];
    const CachePlayer& q = b.players[i];
    const std::string row = "player " + std::to_string(i) + " ";
    field(row + "hero", p.heroNumber, q.heroNumber);
    field(row + "level", p.heroLevel, q.heroLevel);
    field(row + "leaveTime", p.leaveTime, q.leaveTime);
    field(row + "buildCost", p.buildCost, q.buildCost);
    field(row + "lane", p.lane, q.lane);
    field(row + "team", p.team, q.team);
    field(row + "apm", p.apm, q.apm);
    for (size_t k = 0; k < p.stats.size(); ++k) field(row + "stat " + std::to_string(k), p.stats[k], q.stats[k]);
    if (p.name != q.name) out += " " + row + "name";
  }
  if (a.gameName != b.gameName) out += " gameName";
  return out;
}

// The program's own tables (resources/), every real DotA game read as 6.84 with them.
struct ShippedTables {
  MemoryResourceArchive archive;
  bool filled = test::FillArchiveFromFolder(archive, fs::path(VANTOR_SOURCE_DIR) / "resources");
  DotaDataStore store{archive};
  DotaAnalysisConfig config = [] {
    DotaAnalysisConfig c;
    c.dotaVersion = ParseVersion("6.84");
    return c;
  }();
};

TEST(ReplaySummary, QuickLoadSummarisesEveryReplayAsTheFullLoad) {
  const fs::path replays = test::TestDataDir() / "replays";
  if (!fs::exists(replays)) GTEST_SKIP() << "no test data";
  ShippedTables shipped;
  ASSERT_TRUE(shipped.filled);
  DotaDataStore& store = shipped.store;
  const DotaAnalysisConfig& config = shipped.config;
  ReplaySummaryReader quick(store, config, SummaryLoad::kQuick);
  ReplaySummaryReader full(store, config, SummaryLoad::kFull);
  bool sawHero = false;
  for (const fs::path& file : CollectReplayFiles({replays})) {
    SCOPED_TRACE(file.string());
    const SummaryResult q = quick.read(file);
    const SummaryResult f = full.read(file);
    ASSERT_EQ(q.ok, f.ok);
    if (!f.ok) {
      EXPECT_EQ(q.reason, f.reason);
      continue;
    }
    EXPECT_EQ(q.entry, f.entry) << "quick vs full:" << Differences(q.entry, f.entry);
    EXPECT_EQ(q.gameKey, f.gameKey);
    for (const CachePlayer& p : f.entry.players) sawHero = sawHero || p.heroNumber != 0;
  }
  EXPECT_TRUE(sawHero) << "no DotA game was analysed";
}

// The library's statistics pages show the cached rows, the game's own pages the game report: for
// the same real game a player's APM (over his own time in the game, also when he left early),
// level, build cost, lane and leave time must read the same in both.
TEST(ReplaySummary, CachedPlayerFiguresAreTheGameReports) {
  const fs::path replays = test::TestDataDir() / "replays" / "dota";
  if (!fs::exists(replays)) GTEST_SKIP() << "no test data";
  ShippedTables shipped;
  ASSERT_TRUE(shipped.filled);
  DotaDataStore& store = shipped.store;
  const DotaAnalysisConfig& config = shipped.config;
  ReplaySummaryReader reader(store, config, SummaryLoad::kFull);
  bool sawLeaver = false, sawLevel = false;
  for (const fs::path& file : CollectReplayFiles({replays})) {
    SCOPED_TRACE(file.filename().string());
    const SummaryResult read = reader.read(file);
    if (!read.ok) continue;
    const GameReport game = BuildGameReport(reader.replay());
    for (int k = 0; k < read.entry.playerCount; ++k) {
      const CachePlayer& row = read.entry.players[static_cast<size_t>(k)];
      const std::string name = Utf16ToUtf8(row.name);
      const PlayerReport* p = nullptr;
      for (const PlayerReport& q : game.players)
        if (q.name == name) p = &q;
      ASSERT_NE(p, nullptr) << name;
      SCOPED_TRACE(name);
      EXPECT_EQ(row.apm, static_cast<int>(p->apm.value_or(0)));
      EXPECT_EQ(row.leaveTime, p->timeInGame);
      EXPECT_EQ(row.buildCost, static_cast<int32_t>(p->buildCost));
      EXPECT_EQ(row.lane, p->lane);
      if (row.heroNumber != 0) {
        EXPECT_EQ(row.heroLevel, p->level);
      }
      sawLeaver = sawLeaver || (p->timeInGame < game.length && p->actionCount > 0);
      sawLevel = sawLevel || row.heroLevel > 1;
    }
  }
  EXPECT_TRUE(sawLeaver) << "no player left before the end: the early leaver's APM went unchecked";
  EXPECT_TRUE(sawLevel);
}

// A DotA game whose version has no tables: the window and the command line read it again as any
// other game, with the reason; the cache does not summarise it, so that it is tried again once
// the tables are there.
TEST(GameOpener, AGameWithoutTablesIsReadWithoutTheAnalysisOrLeftForLater) {
  MemoryResourceArchive empty;  // no tables of any version
  DotaDataStore store(empty);
  DotaAnalysis analysis(store);
  const fs::path file = fs::temp_directory_path() / "vantor-opener-684.w3g";
  {
    const test::Bytes bytes = test::DotaGame().until(60000).file();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  GameOpener opener(&analysis);
  GameOpenSteps shown;
  shown.summary = true;
  OpenedGame game = opener.open(file, {}, {}, shown);
  ASSERT_TRUE(game.ok()) << game.error;
  EXPECT_NE(game.withoutAnalysis.find("6.84"), std::string::npos) << game.withoutAnalysis;
  ASSERT_TRUE(game.report);
  EXPECT_EQ(game.report->file, file.string());
  EXPECT_FALSE(opener.replay().isDota);
  EXPECT_EQ(game.summary.mapVersion, 0);
  EXPECT_NE(game.gameKey, 0u);

  ReplaySummaryReader cache(store, {});
  const SummaryResult later = cache.read(file);
  EXPECT_FALSE(later.ok);
  EXPECT_TRUE(later.missingData);
  EXPECT_EQ(later.reason, game.withoutAnalysis);

  // A file that is no replay fails either way, and is not taken for missing data.
  const OpenedGame broken = opener.open(fs::path(VANTOR_SOURCE_DIR) / "README.md", {}, {}, shown);
  EXPECT_FALSE(broken.ok());
  EXPECT_FALSE(broken.missingData);
  EXPECT_FALSE(broken.report);
  fs::remove(file);
}

}  // namespace
}  // namespace vantor
