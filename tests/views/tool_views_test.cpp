// The library's tool views over a game cache built from the real DotA replays of the test data:
// the player statistics, the hero chart and the search show what the engine computes.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "analysis/dota_data.h"
#include "app/library/cache/cache_builder.h"
#include "app/library/statistics/hero_chart.h"
#include "app/library/statistics/player_stats.h"
#include "app/library/search/search_criteria.h"
#include "core/text.h"
#include "core/version_number.h"
#include "views/library/desktop_library.h"
#include "views/library/folder_list.h"
#include "views/library/library_tree.h"
#include "views/tools/hero_chart.h"
#include "views/tools/player_stats_dlg.h"
#include "views/library/search_dlg.h"
#include "views/tools/tavern_list.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

void Click(QWidget* widget, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(widget, &press);
}

// Each view is also written as a PNG into "tool-views" of the working folder (the build's tests
// folder under ctest), to be looked at.
void Picture(QWidget& widget, const char* name) {
  if (!widget.isVisible()) {
    if (widget.isWindow() && qobject_cast<QDialog*>(&widget))
      widget.adjustSize();
    else
      widget.resize(1100, 720);
    widget.show();
  }
  QApplication::processEvents();
  fs::create_directories("tool-views");
  widget.grab().save(QString("tool-views/%1.png").arg(name), "PNG");
}

// The folder as the program shows it: without ".." (the test data path may hold one).
fs::path DotaReplays() { return fs::weakly_canonical(EnvPath("VANTOR_TESTDATA") / "replays/dota"); }

class ToolViews : public ::testing::Test {
 protected:
  // The cache of the DotA replays is built once (reading them takes a while) and handed to each
  // test's program.
  static void SetUpTestSuite() {
    StartedProgram program;
    ASSERT_TRUE(program.loaded());
    // The test games are of a map version renamed from 6.84, as the program's --dota 6.84 reads them.
    program.context().analysis->config().dotaVersion = ParseVersion("6.84");
    files_ = CollectReplayFiles({DotaReplays()});
    cache_ = std::make_unique<GameCache>();
    CacheBuildReport report = BuildCache(*cache_, files_, SummaryReaders(program.context()), {});
    ASSERT_GT(report.read, 0u) << (report.failures.empty() ? "" : report.failures[0].reason);
  }
  static void TearDownTestSuite() { cache_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(program_.loaded());
    program_.context().gameCache = *cache_;
  }

  // The player with the most cached games with a hero.
  static std::u16string BusiestPlayer() {
    std::map<std::u16string, int> games;
    for (const CacheEntry& e : cache_->entries())
      for (int k = 0; k < e.playerCount && k < kCacheMaxPlayers; ++k)
        if (e.players[static_cast<size_t>(k)].heroNumber) ++games[e.players[static_cast<size_t>(k)].name];
    auto best =
        std::max_element(games.begin(), games.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return best == games.end() ? u"" : best->first;
  }

  static std::vector<fs::path> files_;
  static std::unique_ptr<GameCache> cache_;
  StartedProgram program_;
};

std::vector<fs::path> ToolViews::files_;
std::unique_ptr<GameCache> ToolViews::cache_;

TEST_F(ToolViews, PlayerSearchShowsTheEngineRowsAndSumsSortsAndOpensAGame) {
  const std::u16string player = BusiestPlayer();
  ASSERT_FALSE(player.empty());
  VantorDlg& window = program_.window();
  window.openAddress(QString::fromStdU16String(u"Player:" + player));
  EXPECT_EQ(window.viewKind(), kKindPlayerStats);
  PlayerStatsDlg& view = *window.playerStatsView();

  std::vector<PlayerGameRow> rows = PlayerGames(*cache_, player);
  ASSERT_GE(rows.size(), 2u);
  ASSERT_EQ(view.list()->topLevelItemCount(), static_cast<int>(rows.size()));
  auto data = NewestDotaData(program_.context());
  PlayerTotals totals = SumPlayerGames(rows);
  EXPECT_EQ(view.totals()->text().toStdString(),
            PlayerTotalsText(Utf16ToUtf8(player), totals, HeroNameOf(data.get(), totals.favouriteHero)));
  SortPlayerGames(rows, 0, false);
  EXPECT_EQ(view.list()->topLevelItem(0)->text(0).toStdString(), HeroNameOf(data.get(), rows[0].heroNumber));

  Picture(window, "player-stats");
  // "Game date" twice: the newest game first.
  view.sortBy(14);
  view.sortBy(14);
  int64_t newest = 0;
  for (const PlayerGameRow& r : rows) newest = std::max(newest, r.date);
  EXPECT_EQ(view.rows().front().date, newest);
  EXPECT_EQ(view.list()->topLevelItem(0)->text(14).toStdString(), kPlayerGameColumns[14].text(view.rows().front(), ""));

  // The copy holds the titles, every row and the sums.
  QStringList lines = view.copyText().split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), static_cast<int>(rows.size()) + 2);
  EXPECT_TRUE(lines.front().startsWith("Hero\tK-D\tCS"));
  EXPECT_EQ(lines.back(), view.totals()->text());

  emit view.list()->itemActivated(view.list()->topLevelItem(0), 0);
  EXPECT_EQ(window.viewKind(), kKindReplay);
  ASSERT_TRUE(window.hasReplay());
  EXPECT_EQ(window.pathBar()->text().toStdString(), view.rows().front().path);
}

TEST_F(ToolViews, UnknownPlayerGivesAnEmptyList) {
  program_.window().openAddress("Player:nobody-by-this-name");
  PlayerStatsDlg& view = *program_.window().playerStatsView();
  EXPECT_EQ(view.list()->topLevelItemCount(), 0);
  EXPECT_EQ(view.totals()->text(), "nobody-by-this-name: 0 games, 0 won, 0 lost");
}

TEST_F(ToolViews, HeroChartCountsAsTheEngineOverTheNewestTables) {
  VantorDlg& window = program_.window();
  window.showView(kKindHeroChart);
  HeroChart& chart = *window.heroChartView();
  chart.nameField()->clear();
  chart.recount();
  auto data = NewestDotaData(program_.context());
  ASSERT_TRUE(data);
  EXPECT_EQ(chart.counts(), CountHeroGames(*cache_, *data, {}));
  // The first tavern lists its heroes, the first selected, with that hero's games.
  TavernLists lists = BuildTavernLists(*data, program_.context().store->common().get());
  ASSERT_FALSE(lists.heroes[0].empty());
  ASSERT_EQ(chart.heroList()->topLevelItemCount(), static_cast<int>(lists.heroes[0].size()));
  const HeroInfo* first = data->HeroByIndex(lists.heroes[0][0]);
  EXPECT_EQ(chart.heroList()->currentItem()->text(0).toStdString(), first->name);
  EXPECT_EQ(chart.gameList()->topLevelItemCount(), static_cast<int>(HeroGames(*cache_, first->heroNumber, {}).size()));

  // The busiest hero's tavern: its count and games; an empty cell clears the hero.
  int bestBox = 0, bestRow = 0, bestCount = -1;
  for (int t = 0; t < kChartTaverns; ++t)
    for (size_t j = 0; j < lists.heroes[static_cast<size_t>(t)].size(); ++j) {
      int count =
          chart.counts()[static_cast<size_t>(data->HeroByIndex(lists.heroes[static_cast<size_t>(t)][j])->heroNumber)];
      if (count > bestCount) bestBox = t, bestRow = static_cast<int>(j), bestCount = count;
    }
  ASSERT_GT(bestCount, 0);
  Picture(window, "hero-chart");
  QPoint cell(TavernList::kBoxLeft + 1 + (bestRow % 4) * TavernList::kCell,
              TavernList::kBoxTop[static_cast<size_t>(bestBox)] + 1 + (bestRow / 4) * TavernList::kCell);
  Click(chart.taverns(), cell);
  EXPECT_EQ(chart.taverns()->selectedTavern(), bestBox);
  EXPECT_EQ(chart.heroList()->currentItem()->text(1), QString::number(bestCount));
  EXPECT_EQ(chart.gameList()->topLevelItemCount(), bestCount);
  if (lists.heroes[static_cast<size_t>(bestBox)].size() < 12) {
    QPoint empty(TavernList::kBoxLeft + 3 * TavernList::kCell + 5,
                 TavernList::kBoxTop[static_cast<size_t>(bestBox)] + 2 * TavernList::kCell + 5);
    Click(chart.taverns(), empty);
    EXPECT_EQ(chart.heroList()->currentItem(), nullptr);
    EXPECT_FALSE(chart.gameList()->isEnabled());
  }
}

TEST_F(ToolViews, SearchListsTheEngineMatchesAsSearchResults) {
  VantorDlg& window = program_.window();
  window.openAddress(QString::fromStdString(DotaReplays().string()));
  ASSERT_EQ(window.currentFolder(), DotaReplays());
  const std::u16string player = BusiestPlayer();
  SearchCriteria criteria = SearchCriteria::Defaults(std::time(nullptr));
  criteria.players[0].match = TextMatch::kMatches;
  criteria.players[0].name = player;
  window.searchFolder(criteria);
  std::vector<fs::path> expected = MatchingReplays(*cache_, files_, criteria);
  ASSERT_FALSE(expected.empty());
  ASSERT_LT(expected.size(), files_.size());
  EXPECT_EQ(window.viewKind(), kKindSearchResults);
  EXPECT_EQ(window.pathBar()->text(), "[Search results]");
  QStringList shown, wanted;
  for (int i = 0; i < window.list()->topLevelItemCount(); ++i) shown << window.list()->topLevelItem(i)->text(0);
  for (const fs::path& path : expected) wanted << QString::fromStdString(path.stem().string());
  Picture(window, "search-results");
  shown.sort();
  wanted.sort();
  EXPECT_EQ(shown, wanted);
  // A found replay opens from the list.
  window.list()->setCurrentItem(window.list()->topLevelItem(0));
  window.list()->openSelected();
  EXPECT_TRUE(window.hasReplay());
  // Another view after a search shows no "[Search results]" above it.
  window.searchFolder(criteria);
  ASSERT_TRUE(window.tree()->selectKey("<settings>"));
  EXPECT_EQ(window.viewKind(), kKindSettings);
  EXPECT_NE(window.pathBar()->text(), "[Search results]");
}

// A replay opened from outside the tree (path bar, hand-over, tools) leaves no node of what was
// shown before highlighted.
TEST_F(ToolViews, TheTreeForgetsTheReplayShownBefore) {
  VantorDlg& window = program_.window();
  const fs::path inTree = program_.replays() / "in tree.w3g";
  fs::copy_file(files_.front(), inTree);
  window.rebuildTree();
  ASSERT_TRUE(window.tree()->selectKey(QString::fromStdString(inTree.string())));
  ASSERT_TRUE(window.hasReplay());
  window.handOver({QString::fromStdString(files_.back().string())});
  ASSERT_TRUE(window.hasReplay());
  EXPECT_EQ(window.tree()->currentItem(), nullptr);
  EXPECT_TRUE(window.tree()->selectedItems().isEmpty());
}

// The dialog's fields give the engine's criteria; bad numbers and versions name the field.
TEST_F(ToolViews, SearchDialogReadsItsFieldsAndRefusesBadNumbers) {
  SearchDlg dialog(program_.context(), nullptr, 1700000000);
  QWidget* field = nullptr;
  Result<SearchCriteria> defaults = dialog.readCriteria(&field);
  ASSERT_TRUE(defaults);
  SearchCriteria engine = SearchCriteria::Defaults(1700000000);
  EXPECT_EQ(defaults->savedFrom, engine.savedFrom);
  EXPECT_EQ(defaults->savedTo, engine.savedTo);
  EXPECT_EQ(defaults->lengthTo, engine.lengthTo);
  EXPECT_EQ(defaults->playersTo, 16);
  EXPECT_EQ(defaults->mapVersionTo, engine.mapVersionTo);
  // The hero boxes: "Any hero", then each tavern's name (not a choice) and its heroes.
  QComboBox* hero = dialog.players[2].hero;
  ASSERT_GT(hero->count(), 20);
  EXPECT_EQ(hero->itemText(0), "Any hero");
  EXPECT_EQ(hero->itemData(1).toInt(), -1);
  hero->setCurrentIndex(2);
  dialog.players[2].match->setCurrentIndex(2);
  dialog.players[2].name->setText("Someone");
  dialog.mapFrom->setText("6.49b");
  Result<SearchCriteria> read = dialog.readCriteria(&field);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->players[2].heroNumber, hero->itemData(2).toInt());
  EXPECT_EQ(read->players[2].match, TextMatch::kMatches);
  EXPECT_EQ(read->players[2].name, u"Someone");
  EXPECT_EQ(read->mapVersionFrom, *ParseSearchVersion("6.49b", true));
  Picture(dialog, "search-dialog");

  struct Case {
    QLineEdit* edit;
    const char* text;
    const char* message;
  } cases[] = {
      {dialog.playersFrom, "x", "Invalid minimal player number!"},
      {dialog.playersTo, "-1", "Invalid maximal player number!"},
      {dialog.mapFrom, "6.5", "Invalid minimal map version!"},
      {dialog.mapTo, "0.99", "Invalid maximal map version!"},
      {dialog.patchFrom, "1.2", "Invalid minimal patch version!"},
      {dialog.patchTo, "1.24B", "Invalid maximal patch version!"},
  };
  for (const Case& c : cases) {
    QString kept = c.edit->text();
    c.edit->setText(c.text);
    Result<SearchCriteria> refused = dialog.readCriteria(&field);
    ASSERT_FALSE(refused) << c.text;
    EXPECT_EQ(refused.error().message(), c.message);
    EXPECT_EQ(field, c.edit);
    c.edit->setText(kept);
  }
}

// "Cancel" in the progress window stops the batch between two files: the sources stay as they
// were, each copy made is whole, and the report names every replay that was not copied.
TEST_F(ToolViews, ACancelledBatchCopyLosesNothingAndNamesWhatWasNotDone) {
  TempFolder home;
  std::vector<fs::path> sources;
  std::map<fs::path, uintmax_t> sizes;
  for (const fs::path& file : files_) {
    fs::path copy = home / "from" / file.filename();
    fs::create_directories(copy.parent_path());
    fs::copy_file(file, copy);
    sources.push_back(copy);
    sizes[copy] = fs::file_size(copy);
  }
  VantorDlg& window = program_.window();
  bool cancelled = false;
  QTimer::singleShot(0, [&] {
    auto* progress = window.findChild<QProgressDialog*>();
    if (auto* button = progress ? progress->findChild<QPushButton*>() : nullptr) {
      button->click();
      cancelled = true;
    }
  });
  BatchCopyReport report = window.batchCopy(sources, "<file>", home / "to");
  ASSERT_TRUE(cancelled);
  EXPECT_TRUE(report.stopped);
  ASSERT_FALSE(report.notDone.empty());
  EXPECT_EQ(report.copied + report.alreadyThere + report.failures.size() + report.notDone.size(), sources.size());
  for (const auto& [path, size] : sizes) EXPECT_EQ(fs::file_size(path), size) << path;
  for (const fs::path& path : report.notDone) EXPECT_FALSE(fs::exists(home / "to" / path.filename())) << path;
  size_t made = 0;
  std::error_code none;  // no copy made, no folder
  for (const auto& entry : fs::directory_iterator(home / "to", none)) {
    ++made;
    EXPECT_EQ(fs::file_size(entry.path()), sizes[home / "from" / entry.path().filename()]) << entry.path();
  }
  EXPECT_EQ(made, report.copied);
  std::string summary = BatchCopySummary(report);
  EXPECT_NE(summary.find("Cancelled: " + std::to_string(report.notDone.size()) + " replays not copied"),
            std::string::npos);
  EXPECT_NE(summary.find(report.notDone.back().string()), std::string::npos);

  // Run again to the end: the copies already made are not made twice, nothing is replaced.
  report = window.batchCopy(sources, "<file>", home / "to");
  EXPECT_FALSE(report.stopped);
  EXPECT_EQ(report.copied + report.alreadyThere, sources.size());
  EXPECT_EQ(report.alreadyThere, made);
}

// A tavern of a later map with 13 heroes: every picture stays inside its box and can be picked;
// a box of twelve keeps the game's 4 x 3 cells.
TEST(TavernListLayout, AThirteenthHeroStaysInItsBox) {
  TavernList list;
  std::array<std::vector<TavernList::Hero>, kChartTaverns> heroes;
  heroes[0].resize(13);
  heroes[1].resize(12);
  list.setTaverns(heroes, true);
  const QRect box(TavernList::kBoxLeft, TavernList::kBoxTop[0], TavernList::kBoxWidth, TavernList::kBoxHeight);
  for (size_t j = 0; j < 13; ++j) {
    const QRect cell = TavernList::CellRect(0, 13, j);
    EXPECT_TRUE(box.contains(cell)) << j;
    int picked = -1;
    EXPECT_EQ(list.tavernAt(cell.center(), &picked), 0);
    EXPECT_EQ(picked, static_cast<int>(j));
  }
  EXPECT_EQ(TavernList::CellRect(1, 12, 11),
            QRect(TavernList::kBoxLeft + 3 * TavernList::kCell, TavernList::kBoxTop[1] + 2 * TavernList::kCell,
                  TavernList::kCell, TavernList::kCell));
}

}  // namespace
}  // namespace vantor::test
