// The pages show the engine's report and nothing of their own, on the demo and on real DotA
// games of several kinds: every figure of the game info page's player rows, the gold and
// experience lines, and the player statistics and hero chart built from the game cache equals
// the report of the same game.

#include <gtest/gtest.h>

#include <map>

#include "analysis/dota_data.h"
#include "analysis/timelines.h"
#include "app/library/cache/cache_builder.h"
#include "app/library/statistics/hero_chart.h"
#include "core/game_time.h"
#include "export/game_report.h"
#include "export/report_facts.h"
#include "views/library/desktop_library.h"
#include "views/replay/game_info/game_info_dlg.h"
#include "views/replay/graphs/player_exp_dlg.h"
#include "views/replay/graphs/player_gold_dlg.h"
#include "views/tools/hero_chart.h"
#include "views/tools/player_stats_dlg.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

// A figure the report lacks becomes "?", while a known zero stays "0", so the two cases remain
// distinct in the comparisons.
QString Figure(const std::optional<int32_t>& value) { return value ? QString::number(*value) : QString("?"); }

// Whether the files exist is left to the callers. The tests that loop over the games skip at the
// first missing one, and the CachePages fixture passes over it and then skips its tests because
// the counts differ.
std::vector<fs::path> Games() {
  const fs::path data = EnvPath("VANTOR_TESTDATA") / "replays";
  return {EnvPath("VANTOR_DEMO"),
          data / "dota/zhangbo2008_some-replay-of-dota-20201025__11Game____99_ID501_21-06-05-13-47__1407244.w3g",
          data / "dota/zhangbo2008_DOTAexitingReplay__LastReplay__a257522.w3g",
          data / "platform/zhangbo2008_DOTAexitingReplay__106__197e30b.w3g",
          // A player of 25 levels played a hero the tables do not know.
          data / "dota/zhangbo2008_DOTAexitingReplay____14adcd8.w3g"};
}

// Looks a page up by its dynamic type, so the tests don't depend on where it stands in the window.
// The result is null when no page has that type, so callers assert it before use.
template <typename Page>
Page* PageOf(VantorDlg& window) {
  for (int index = 0; index < VantorDlg::kPageCount; ++index)
    if (auto* page = dynamic_cast<Page*>(window.page(index))) return page;
  return nullptr;
}

// The DotA players of a game (both sides, in team order).
std::vector<const PlayerReport*> DotaPlayers(const GameReport& report) {
  // The pointers lead into the report, so it must stay alive and unchanged while they are used. An
  // id without a player report is dropped.
  std::vector<const PlayerReport*> players;
  for (const TeamReport& team : report.teams)
    for (uint8_t id : team.playerIds)
      if (const PlayerReport* p = report.player(id)) players.push_back(p);
  return players;
}

// Sides are numbered 0 and 1, so callers reach the opponent with 1 - side. The result is null when
// the report has no team of that side.
const TeamReport* TeamOfSide(const GameReport& report, int side) {
  for (const TeamReport& team : report.teams)
    if (team.side == side) return &team;
  return nullptr;
}

// The graph's check box of a slot colour: 1-5 the Sentinel's, 7-11 the Scourge's.
int SlotOfColor(int color) { return color < 6 ? color - 1 : color - 2; }

// The corners of a gold line as the report gives them: each piece's start and end in time order,
// a start that repeats the previous end once.
std::vector<std::pair<GameTime, int64_t>> GoldCorners(const GoldLine& line) {
  // Sorting needs a copy because the report is const, and its segments are not assumed to be in
  // time order.
  std::vector<GoldSegment> pieces = line.segments;
  std::sort(pieces.begin(), pieces.end(), [](const GoldSegment& a, const GoldSegment& b) { return a.start < b.start; });
  std::vector<std::pair<GameTime, int64_t>> corners;
  for (const GoldSegment& piece : pieces) {
    // Both time and value must match for a start to be left out. Pieces (0, 100) to (60, 200) and
    // (60, 200) to (90, 250) give three corners; if the second started at (60, 260), both corners
    // at time 60 would stay and show the jump.
    if (corners.empty() || corners.back() != std::pair<GameTime, int64_t>(piece.start, piece.startValue))
      corners.emplace_back(piece.start, piece.startValue);
    corners.emplace_back(piece.end, piece.endValue);
  }
  return corners;
}

// Reduces a drawn line to time and value pairs, the form GoldCorners() gives, so the two compare
// with one ==. The dashing of the points is not part of it.
std::vector<std::pair<GameTime, int64_t>> Corners(const GraphSeries& series) {
  std::vector<std::pair<GameTime, int64_t>> corners;
  for (const GraphPoint& point : series.points) corners.emplace_back(point.time, point.value);
  return corners;
}

// One window opens all the games in turn, so this also shows that the graph pages replace the
// former game's names, colours and lines with those of the next.
TEST(PagesShowTheModel, GoldAndExperienceLines) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  auto* gold = PageOf<PlayerGoldDlg>(window);
  auto* exp = PageOf<PlayerExpDlg>(window);
  ASSERT_TRUE(gold && exp);
  for (const fs::path& game : Games()) {
    // A skip returns from the whole test, so the games after a missing one are not looked at
    // either.
    if (!fs::exists(game)) GTEST_SKIP() << "missing test data: " << game;
    ASSERT_TRUE(window.openReplay(game)) << game;
    const GameReport& report = window.report();
    ASSERT_TRUE(report.isDota) << game;
    // Value initialisation sets every slot to null, which stands for a slot without a player in
    // the checks below.
    std::array<const PlayerReport*, PlayerGraphPage::kSlots> seated{};
    // Colours 0 and 6 have no slot of their own, as they mark the lines of the side totals further
    // down. The rest close up around the gap: colour 5 goes to slot 4, colour 7 to slot 5 and
    // colour 11 to slot 9. Any other colour would index past the array, hence the range test.
    for (const PlayerReport* p : DotaPlayers(report))
      if (p->color >= 1 && p->color <= 11 && p->color != 6) seated[static_cast<size_t>(SlotOfColor(p->color))] = p;
    int lines = 0;
    for (int slot = 0; slot < PlayerGraphPage::kSlots; ++slot) {
      const PlayerReport* p = seated[static_cast<size_t>(slot)];
      const std::string at = game.filename().string() + " / slot " + std::to_string(slot);
      // The casts give both list elements the same type, without which the braced list has no type
      // to loop over.
      for (PlayerGraphPage* page : {static_cast<PlayerGraphPage*>(gold), static_cast<PlayerGraphPage*>(exp)}) {
        // This is checked for empty slots too: nobody in the slot means a box that can't be
        // ticked. The other checks need a player.
        EXPECT_EQ(page->playerBox(slot)->isEnabled(), p != nullptr) << at;
        if (!p) continue;
        EXPECT_EQ(page->playerBox(slot)->text(), QString::fromStdString(p->name)) << at;
        EXPECT_EQ(page->playerBox(slot)->toolTip(), p->hero ? QString::fromStdString(p->hero->name) : QString()) << at;
        EXPECT_EQ(page->graph()->series()[static_cast<size_t>(slot)].color, PlayerColor(p->color)) << at;
      }
      // A player without a hero still has his name and colour checked above, but no line is
      // compared for him. The counter records the slots that do reach the line checks.
      if (!p || !p->hero) continue;
      ++lines;
      // Gold: the corners of his line, ending at his time in the game with the build cost that
      // the game info page shows.
      const GraphSeries& goldLine = gold->graph()->series()[static_cast<size_t>(slot)];
      EXPECT_EQ(Corners(goldLine), GoldCorners(p->goldLine)) << at;
      // An empty line is accepted if the report's is empty as well, and back() must not be called
      // on it.
      if (!goldLine.points.empty()) {
        EXPECT_EQ(goldLine.points.back().value, static_cast<int64_t>(p->buildCost)) << at;
        EXPECT_EQ(goldLine.points.back().time, p->timeInGame) << at;
      }
      // Experience: every point of his timeline, dashed after he left, ending at the experience
      // of the level the game info page shows.
      const GraphSeries& expLine = exp->graph()->series()[static_cast<size_t>(slot)];
      // The sizes must be equal before the loop, because it uses one index for both lists.
      ASSERT_EQ(expLine.points.size(), p->experience.size()) << at;
      for (size_t i = 0; i < expLine.points.size(); ++i) {
        EXPECT_EQ(expLine.points[i].time, p->experience[i].time) << at << " point " << i;
        EXPECT_EQ(expLine.points[i].value, p->experience[i].experience) << at << " point " << i;
        EXPECT_EQ(expLine.points[i].dashedBefore, p->experience[i].afterLeave) << at << " point " << i;
      }
      if (!expLine.points.empty()) {
        // The level is capped before the lookup, so a player beyond kMaxExperienceLevel is
        // expected to end at the experience of that highest level.
        EXPECT_EQ(expLine.points.back().value, ExperienceForLevel(std::min(p->level, kMaxExperienceLevel))) << at;
      }
    }
    // Without this, a game in which no slot had a hero would pass with no line compared.
    EXPECT_GE(lines, 1) << game;
    // The sides' totals: the report's team lines, ending at the side's gold.
    for (int side = 0; side < 2; ++side) {
      const TeamReport* team = TeamOfSide(report, side);
      const std::string at = game.filename().string() + " / side " + std::to_string(side);
      // A side that is in the report but has no players counts as absent here, and its total can't
      // be chosen.
      EXPECT_EQ(gold->totalBox(side)->isEnabled(), team && !team->playerIds.empty()) << at;
      if (!team) continue;
      // The totals follow the player lines in the series list: side 0 is at index kSlots and side
      // 1 right after it.
      const GraphSeries& total = gold->graph()->series()[static_cast<size_t>(PlayerGraphPage::kSlots + side)];
      std::vector<std::pair<GameTime, int64_t>> expected;
      for (const GoldPoint& point : team->goldTimeline) expected.emplace_back(point.time, point.value);
      EXPECT_EQ(Corners(total), expected) << at;
      EXPECT_EQ(total.color, PlayerColor(side == 0 ? 0 : 6)) << at;
      if (!total.points.empty()) {
        EXPECT_EQ(total.points.back().value, team->gold) << at;
      }
    }
  }
}

// No real game of the test data has a level after its player left (the map reports levels while
// he plays), so the demo's report is given one: the piece to it is dashed on the page, no other.
TEST(PagesShowTheModel, ExperienceAfterLeavingIsDashed) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(EnvPath("VANTOR_DEMO")));
  // This is a copy, so the change made below does not reach the report that the window holds.
  GameReport report = window.report();
  // The loop has no break, so the last fitting player is taken. Three points or more leave at
  // least two before the changed one, which must stay undashed. Colours 1 to 5 map to slots 0 to
  // 4.
  PlayerReport* player = nullptr;
  for (PlayerReport& p : report.players)
    if (p.hero && p.experience.size() >= 3 && p.color >= 1 && p.color <= 5) player = &p;
  ASSERT_NE(player, nullptr);
  // The reference leads into the copied report, so the flag must be set before the ShownGame is
  // built from that report.
  ExperiencePoint& last = player->experience.back();
  last.afterLeave = true;
  const ShownGame shown{window.replay(), report, EnvPath("VANTOR_DEMO"), window.context()};
  auto* exp = PageOf<PlayerExpDlg>(window);
  ASSERT_NE(exp, nullptr);
  exp->showGame(&shown);
  const GraphSeries& line = exp->graph()->series()[static_cast<size_t>(SlotOfColor(player->color))];
  ASSERT_EQ(line.points.size(), player->experience.size());
  // With four points, only index 3 satisfies i + 1 == 4, so a dash on an earlier piece fails as
  // surely as a missing one on the last.
  for (size_t i = 0; i < line.points.size(); ++i)
    EXPECT_EQ(line.points[i].dashedBefore, i + 1 == line.points.size()) << i;
  // The page lives in the window of program, which outlives shown and report because it was
  // declared first. Showing no game takes the page off them before they are destroyed.
  exp->showGame(nullptr);
}

// The games' reports as the replay pages show them, and a game cache of the same games built as
// the library builds it (quick loads on worker threads).
class CachePages : public ::testing::Test {
 protected:
  // Runs once for the suite. The program used here ends with this function, so what the tests need
  // is kept in the static members.
  static void SetUpTestSuite() {
    StartedProgram program;
    ASSERT_TRUE(program.loaded());
    std::vector<fs::path> files;
    for (const fs::path& game : Games()) {
      // A missing file is no failure at this point: it leaves reports_ shorter than Games(), which
      // SetUp() turns into a skip.
      if (!fs::exists(game)) continue;
      ASSERT_TRUE(program.window().openReplay(game)) << game;
      // The report is copied under its path before the next openReplay() changes what the window
      // holds. The same path strings serve later to find the report of a list row.
      reports_[game.string()] = program.window().report();
      files.push_back(game);
    }
    cache_ = std::make_unique<GameCache>();
    CacheBuildReport built = BuildCache(*cache_, files, SummaryReaders(program.context()), {});
    // Every file given must have been read. Otherwise the message names the reason of the first
    // failure, if one was recorded.
    ASSERT_EQ(built.read, files.size()) << (built.failures.empty() ? "" : built.failures[0].reason);
  }
  static void TearDownTestSuite() {
    cache_.reset();
    reports_.clear();
  }
  void SetUp() override {
    // The counts also differ when the suite's set-up stopped early, so the tests never run on only
    // some of the games.
    if (reports_.size() != Games().size()) GTEST_SKIP() << "missing test data";
    ASSERT_TRUE(program_.loaded());
    // Each test has a program of its own and gets a copy of the shared cache, so changes made in
    // one test don't carry over to the next.
    program_.context().gameCache = *cache_;
  }

  static const GameReport& ReportOf(const std::string& path) {
    // The key must be the exact path string under which the report was stored, which the tests
    // take from the tool tips of the list rows.
    auto found = reports_.find(path);
    EXPECT_NE(found, reports_.end()) << path;
    return found->second;
  }
  // A cached name: the first 63 UTF-16 units.
  static QString CachedName(const std::string& name) { return QString::fromStdString(name).left(63); }
  // The DotA player of a game with a name, ignoring case.
  static const PlayerReport* PlayerNamed(const GameReport& report, const QString& name) {
    // The report's name is cut in the same way before comparing, or a name of 70 units would never
    // match its cached 63. If two players share the name, the first in team order is returned.
    for (const PlayerReport* p : DotaPlayers(report))
      if (CachedName(p->name).compare(name, Qt::CaseInsensitive) == 0) return p;
    return nullptr;
  }

  static std::map<std::string, GameReport> reports_;
  static std::unique_ptr<GameCache> cache_;
  StartedProgram program_;
};

// Static members need one definition outside the class; SetUpTestSuite() fills them.
std::map<std::string, GameReport> CachePages::reports_;
std::unique_ptr<GameCache> CachePages::cache_;

// Every column of every row of every player with a hero, and the sums underneath.
TEST_F(CachePages, PlayerStatisticsRows) {
  PlayerStatsDlg& view = *program_.window().playerStatsView();
  int checkedRows = 0;
  for (const auto& [path, report] : reports_) {
    for (const PlayerReport* player : DotaPlayers(report)) {
      // Players without a hero, or whose hero has no positive number, are left out here and in the
      // count below, so both sides of the comparison follow one rule.
      if (!player->hero || player->hero->heroNumber <= 0) continue;
      const QString name = CachedName(player->name);
      view.showPlayerGames(name.toStdU16String());
      // The games of that name with a hero, over all the games.
      int games = 0, wins = 0, losses = 0;
      // The expected number comes from the reports alone: the same name is looked up in every
      // game, since the view lists a player's games across the whole cache.
      for (const auto& [otherPath, other] : reports_) {
        const PlayerReport* p = PlayerNamed(other, name);
        if (!p || !p->hero || p->hero->heroNumber <= 0) continue;
        ++games;
        // A game without a known winner counts as a game but neither as won nor as lost, so wins
        // and losses may add up to less than games. The conditional picks which counter is raised.
        if (other.winnerTeam >= 0) (other.winnerTeam == p->side ? wins : losses)++;
      }
      ASSERT_EQ(view.list()->topLevelItemCount(), games) << player->name;
      for (int r = 0; r < view.list()->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = view.list()->topLevelItem(r);
        // The tool tip of column 13 holds the replay's path. Finding the report through it keeps
        // the test independent of the order in which the view lists the rows.
        const std::string rowPath = view.list()->topLevelItem(r)->toolTip(13).toStdString();
        const GameReport& game = ReportOf(rowPath);
        const PlayerReport* p = PlayerNamed(game, name);
        ASSERT_NE(p, nullptr) << rowPath << " / " << player->name;
        const std::string at = fs::path(rowPath).filename().string() + " / " + p->name;
        const std::vector<const PlayerReport*> all = DotaPlayers(game);
        int64_t goldSum = 0, levelSum = 0;
        int levelled = 0, sameLane = 0;
        // The gold is summed over all players, but levels only over those with a numbered hero and
        // a level above 0, which is why they have their own divisor. The lane count includes the
        // player himself, so it is at least 1.
        for (const PlayerReport* o : all) {
          goldSum += o->buildCost;
          if (o->hero && o->hero->heroNumber > 0 && o->level > 0) levelSum += o->level, ++levelled;
          if (o->side == p->side && o->lane == p->lane) ++sameLane;
        }
        const TeamReport* own = TeamOfSide(game, p->side);
        const TeamReport* enemy = TeamOfSide(game, 1 - p->side);
        ASSERT_TRUE(own && enemy) << at;
        // Both figures are needed: 5 and 3 with "-" give "5-3", and if either is unknown the cell
        // is expected to be empty.
        auto pair = [](const std::optional<int32_t>& a, const std::optional<int32_t>& b, const char* between) {
          return a && b ? QString("%1%2%3").arg(*a).arg(between).arg(*b) : QString();
        };
        const GameTime left = p->timeInGame;
        // The entries stand in column order, as the index is the column. Lanes 0 and 4 have names
        // of their own; otherwise the count of players sharing the lane picks the text, so 1 gives
        // index 0, "Solo", and 4 is capped to 3 and gives "3 or more". Averages drop the fraction:
        // 41005 gold over 10 players is 4100. A score of 0 to 0 is left blank like an unknown one,
        // and "End" means that the player stayed for the full length.
        const QString expected[kPlayerGameColumnCount] = {
            QString::fromStdString(p->hero->name),
            pair(p->kills, p->deaths, "-"),
            pair(p->creepKills, p->creepDenies, "/"),
            p->lane == 0 ? "Jungle" : p->lane == 4 ? "AFK" : QStringList{"Solo", "Dual", "3 or more"}[std::min(sameLane, 3) - 1],
            QString::number(p->buildCost),
            QString::number(goldSum / static_cast<int64_t>(all.size())),
            p->level > 0 ? QString::number(p->level) : QString(),
            levelled ? QString::number(levelSum / levelled) : QString(),
            own->score && enemy->score && (*own->score > 0 || *enemy->score > 0) ? pair(own->score, enemy->score, "/")
                                                                                  : QString(),
            game.winnerTeam < 0 ? "?" : game.winnerTeam == p->side ? "Won" : "Lost",
            left < game.length ? QString::fromStdString(FormatGameTime(left, 3)) : QString("End"),
            QString::fromStdString(FormatGameTime(game.length, 3)),
            QString::number(p->apm.value_or(0)),
            CachedName(game.gameName),
            QString::fromStdString(game.fileDateTime)};
        for (int c = 0; c < kPlayerGameColumnCount; ++c)
          EXPECT_EQ(item->text(c), expected[c]) << at << " / " << kPlayerGameColumns[static_cast<size_t>(c)].title;
        // A player's rows are checked again for each game he is in, so three games of one name add
        // nine to this count.
        ++checkedRows;
      }
      // The sums: games, won and lost as the reports' winners say.
      EXPECT_TRUE(view.totals()->text().startsWith(
          QString("%1: %2 games, %3 won, %4 lost").arg(name).arg(games).arg(wins).arg(losses)))
          << view.totals()->text().toStdString();
    }
  }
  // A lower bound that keeps the test from passing when the loops found next to nothing to
  // compare.
  EXPECT_GE(checkedRows, 20);
}

// Each hero's count of games, and the games listed for him, as the reports give them.
TEST_F(CachePages, HeroChartCountsAndGames) {
  VantorDlg& window = program_.window();
  window.showView(kKindHeroChart);
  HeroChart& chart = *window.heroChartView();
  // The expected counts take players of every name, so the name field is emptied before the
  // recount.
  chart.nameField()->clear();
  chart.recount();
  auto data = NewestDotaData(program_.context());
  ASSERT_TRUE(data);
  // The lists give the heroes of each tavern in row order, so a position in them is also the row
  // in the chart's hero list.
  const TavernLists lists = BuildTavernLists(*data, program_.context().store->common().get());
  int listed = 0;
  for (int t = 0; t < kChartTaverns; ++t) {
    const std::vector<int>& heroes = lists.heroes[static_cast<size_t>(t)];
    for (size_t row = 0; row < heroes.size(); ++row) {
      // The lists hold indices into the tables, not hero numbers, so the hero is fetched first and
      // the players are then matched by his number.
      const HeroInfo* hero = data->HeroByIndex(heroes[row]);
      // The players of that hero over the games.
      std::vector<std::pair<std::string, const PlayerReport*>> played;
      for (const auto& [path, report] : reports_)
        for (const PlayerReport* p : DotaPlayers(report))
          if (p->hero && p->hero->heroNumber == hero->heroNumber) played.emplace_back(path, p);
      // Choosing the tavern and row fills the list of games for that hero, so it must come before
      // either list is read.
      chart.showTavern(t, static_cast<int>(row));
      QTreeWidgetItem* item = chart.heroList()->topLevelItem(static_cast<int>(row));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->text(0).toStdString(), hero->name);
      EXPECT_EQ(item->text(1), QString::number(played.size())) << hero->name;
      // A hero nobody played must show "0" and an empty list of games; the loop below then has
      // nothing to do.
      ASSERT_EQ(chart.gameList()->topLevelItemCount(), static_cast<int>(played.size())) << hero->name;
      for (int g = 0; g < chart.gameList()->topLevelItemCount(); ++g) {
        QTreeWidgetItem* shown = chart.gameList()->topLevelItem(g);
        const std::string path = shown->toolTip(0).toStdString();
        const GameReport& game = ReportOf(path);
        const PlayerReport* p = nullptr;
        // The row's path selects the player, so the games may be listed in any order.
        for (const auto& [playedPath, player] : played)
          if (playedPath == path) p = player;
        ASSERT_NE(p, nullptr) << hero->name << " in " << path;
        const std::string at = hero->name + " in " + fs::path(path).filename().string();
        EXPECT_EQ(shown->text(0), CachedName(game.gameName)) << at;
        // Unknown kills or deaths leave this cell empty, unlike the game info page, which shows
        // "?" for each missing figure.
        EXPECT_EQ(shown->text(1), p->kills && p->deaths ? QString("%1/%2").arg(*p->kills).arg(*p->deaths) : QString())
            << at;
        EXPECT_EQ(shown->text(2), QString::number(p->level)) << at;
        EXPECT_EQ(shown->text(3), QString::number(p->buildCost)) << at;
        ++listed;
      }
    }
  }
  // Guards against a pass in which the taverns or the lists of games were empty.
  EXPECT_GE(listed, 20);
}

TEST(PagesShowTheModel, GameInfoPlayerRows) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  for (const fs::path& game : Games()) {
    if (!fs::exists(game)) GTEST_SKIP() << "missing test data: " << game;
    ASSERT_TRUE(window.openReplay(game)) << game;
    const GameReport& report = window.report();
    ASSERT_TRUE(report.isDota) << game;
    // The game info page is expected first in the window; the checked cast makes the test stop if
    // another page stands there.
    auto* info = dynamic_cast<GameInfoDlg*>(window.page(0));
    ASSERT_NE(info, nullptr);
    QTreeWidget* players = info->players();
    QStringList headers;
    for (int c = 0; c < players->columnCount(); ++c) headers << players->headerItem()->text(c);
    // Columns are found by their title, so their order may change without touching this test. A
    // title that no column has gives -1.
    auto column = [&](const char* title) { return static_cast<int>(headers.indexOf(title)); };
    int rows = 0;
    for (int r = 0; r < players->topLevelItemCount(); ++r) {
      QTreeWidgetItem* row = players->topLevelItem(r);
      const int id = GameInfoDlg::PlayerOfRow(row);
      // The list also has rows that stand for no player, such as those of the teams, and these
      // give a negative id.
      if (id < 0) continue;
      const PlayerReport* p = report.player(static_cast<uint8_t>(id));
      ASSERT_NE(p, nullptr);
      // Only the end of the cell is compared, so other text may stand before the name.
      EXPECT_TRUE(row->text(0).endsWith(QString::fromStdString(p->name))) << p->name;
      // Without a hero only the name is checked, and the row does not count towards the total
      // below.
      if (!p->hero) continue;
      ++rows;
      const std::string at = game.filename().string() + " / " + p->name;
      EXPECT_EQ(row->text(column("Hero")), QString::fromStdString(p->hero->name)) << at;
      EXPECT_EQ(row->text(column("Level")), QString::number(p->level)) << at;
      EXPECT_EQ(row->text(column("Cost")), QString::number(p->buildCost)) << at;
      EXPECT_EQ(row->text(column("Kills")), Figure(p->kills)) << at;
      EXPECT_EQ(row->text(column("Deaths")), Figure(p->deaths)) << at;
      EXPECT_EQ(row->text(column("Assists")), Figure(p->assists)) << at;
      EXPECT_EQ(row->text(column("Creeps")), Figure(p->creepKills)) << at;
      EXPECT_EQ(row->text(column("Denies")), Figure(p->creepDenies)) << at;
      EXPECT_EQ(row->text(column("Neutrals")), Figure(p->neutralKills)) << at;
      EXPECT_EQ(row->text(column("Lane")), QString::fromStdString(std::string(ReportLaneName(p->lane)))) << at;
      EXPECT_EQ(row->text(column("APM")), p->apm ? QString::number(*p->apm) : QString("?")) << at;
    }
    // At least one player with a hero must have been compared in each game, or the test would pass
    // on an empty list.
    EXPECT_GT(rows, 0) << game;
  }
}

}  // namespace
}  // namespace vantor::test
