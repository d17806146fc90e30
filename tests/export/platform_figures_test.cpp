// Player figures of real games from a hosting platform, where the map's own stores reach the
// replay without their values. Three kinds of game: one that carries the platform's end-of-game
// figures (and the map's per-victim hero-kill reports), one with only the per-victim reports,
// and one with neither, whose figures nobody knows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "export/game_report.h"
#include "support/dota_game.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

test::Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return test::Bytes(std::istreambuf_iterator<char>(in), {});
}

const PlayerReport* PlayerInColor(const GameReport& g, int color) {
  for (const PlayerReport& p : g.players)
    if (p.color == color && !p.isObserver) return &p;
  return nullptr;
}

struct Figures {
  std::optional<int32_t> kills, deaths, assists, creepKills, creepDenies, neutralKills;
};

struct Case {
  const char* folder;
  const char* file;
  int color;         // the player looked at
  Figures figures;   // his figures as the game should show them
  size_t deathTimes;  // deaths with a time (from the per-victim reports)
  std::optional<int32_t> sentinelScore, scourgeScore;
  GameTime figuresFrom = kNeverTime;  // when the platform wrote its figures
};

TEST(PlatformFigures, RealGamesShowWhatTheirStoresTellAndNothingElse) {
  const Case cases[] = {
      // The platform's figures of index 0 (colour 1): 7 kills, 6 deaths, 7 assists, 67 creeps, 3
      // denies, 4 neutrals. Its six deaths have times from the map's reports; the scores add up
      // the other side's deaths (Scourge 5+7+3+3+6, Sentinel 6+3+0+3+7).
      {"platform", "zhangbo2008_DOTAexitingReplay__106__197e30b.w3g", 1, {7, 6, 7, 67, 3, 4}, 6, 24, 19,
       (25 * 60 + 7) * 1000},
      // Only the per-victim reports: the deaths and their times are known, the kills are not.
      {"dota", "zhangbo2008_DOTAexitingReplay___tk__00ceccc.w3g", 7, {std::nullopt, 5, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 5, 12, 2},
      // Neither: every figure and both scores are unknown.
      {"platform", "zhangbo2008_some-replay-of-dota-20201025__11Game___99_ID421_21-06-05-20-02__19d6761.w3g", 1, {}, 0,
       std::nullopt, std::nullopt},
  };
  const std::regex score(R"(\(\d+-\d+\))");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = test::TestDataDir() / "replays" / c.folder / c.file;
    if (!fs::exists(file)) GTEST_SKIP() << "test data missing: " << file;
    test::DotaLoadSettings settings;
    settings.dotaVersion = MakeVersion(6, 84);
    auto load = test::LoadDota(ReadAll(file), settings);
    ASSERT_TRUE(load->ok) << load->error;
    const GameReport g = BuildGameReport(*load->replay);
    const PlayerReport* p = PlayerInColor(g, c.color);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kills, c.figures.kills);
    EXPECT_EQ(p->deaths, c.figures.deaths);
    EXPECT_EQ(p->assists, c.figures.assists);
    EXPECT_EQ(p->creepKills, c.figures.creepKills);
    EXPECT_EQ(p->creepDenies, c.figures.creepDenies);
    EXPECT_EQ(p->neutralKills, c.figures.neutralKills);
    EXPECT_EQ(p->gold, std::nullopt);  // the platform keeps no gold
    EXPECT_EQ(p->deathTimes.size(), c.deathTimes);
    EXPECT_EQ(p->reviveTimes.size(), c.deathTimes);
    ASSERT_EQ(g.teams.size(), 2u);
    EXPECT_EQ(g.teams[0].score, c.sentinelScore);
    EXPECT_EQ(g.teams[1].score, c.scourgeScore);

    // A "(kills-deaths)" text only where both figures were known when it was written: here
    // never before the platform's figures at the very end.
    int deathEvents = 0;
    for (const ReportEvent& e : g.events) {
      if (e.time < c.figuresFrom) {
        EXPECT_FALSE(std::regex_search(e.text, score)) << e.text;
      }
      deathEvents += e.type == 4 && e.text.find(" was killed.") != std::string::npos;
    }
    // Every per-victim report is a kill event (without its killer).
    if (c.deathTimes) {
      EXPECT_GT(deathEvents, 0);
    }
  }
}

}  // namespace
}  // namespace vantor
