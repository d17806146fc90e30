// The builds, actions, draft and action log pages on real games: what they list is the engine's
// report (skill levels in order, purchases, action categories, the draft's turns, the action
// log's lines), picks travel between the builds and actions pages, and the action log searches
// and copies its lines.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "export/game_report.h"
#include "replay/action_text.h"
#include "replay/replay.h"
#include "views/replay/action_log/action_log_dlg.h"
#include "views/replay/action_log/action_log_model.h"
#include "views/replay/actions/actions_dlg.h"
#include "views/replay/actions/apm_graph.h"
#include "views/replay/draft/draft_dlg.h"
#include "views/replay/builds/player_info_dlg.h"
#include "views/replay/player_picker.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

// Positions passed to window.page(). They have to match the order in which the window holds its
// pages, because PageOf turns a mismatch into null.
constexpr int kBuildsPage = 3, kActionsPage = 4, kDraftPage = 9, kActionLogPage = 10;

// The tests below depend on what this replay holds: ten players in two teams, a draft with at
// least one pick, and a death of the player the builds page shows first.
fs::path Demo() { return EnvPath("VANTOR_DEMO"); }
// A game without teams in the picker and without a draft; the draft test uses it for the empty
// state, and the action log test needs more than 1000 lines from it.
fs::path Melee() { return EnvPath("VANTOR_TESTDATA") / "replays/classic/PBug90_w3gjs__replays__standard.w3g"; }

template <class Page>
Page* PageOf(VantorDlg& window, int index) {
  // A page of another type at this index gives null instead of a wrongly typed pointer.
  return dynamic_cast<Page*>(window.page(index));
}

// The expected text comes from the engine's formatter and the replay now open in the window, so
// call it while the replay that the time belongs to is still loaded.
QString Time(const VantorDlg& window, GameTime time, bool relTime, int flags = 2) {
  return QString::fromStdString(FormatRelativeTime(window.replay(), time, flags, relTime));
}

TEST(BuildsPage, ListsTheEnginesSkillLevelsAndPurchasesInOrder) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(Demo()));
  auto* builds = PageOf<PlayerInfoDlg>(window, kBuildsPage);
  ASSERT_TRUE(builds);
  // Expected times follow the same setting as the pages, so the test holds whichever way times are
  // shown.
  const bool relTime = program.context().settings.relTime;
  // Every player of both sides, as the picker offers them.
  int checked = 0;
  for (const TeamReport& team : window.report().teams) {
    for (uint8_t id : team.playerIds) {
      builds->selectPlayer(id);
      // Confirms that the selection took effect before any list is read; otherwise the rows of the
      // player before would be compared with this player's report.
      ASSERT_EQ(builds->picker()->currentPlayer(), id);
      const PlayerReport* player = window.report().player(id);
      ASSERT_TRUE(player && player->hero);
      // Equal counts are required before the loop, since topLevelItem returns null for a row past
      // the end.
      ASSERT_EQ(builds->skills()->topLevelItemCount(), static_cast<int>(player->skills.size()));
      for (size_t i = 0; i < player->skills.size(); ++i) {
        const QTreeWidgetItem* row = builds->skills()->topLevelItem(static_cast<int>(i));
        const ReportSkill& skill = player->skills[i];
        EXPECT_EQ(row->text(1), QString::number(skill.level)) << player->name;
        // A skill without a name is expected as "None". The check is for containing the name, so
        // the cell may hold more text around it.
        EXPECT_TRUE(row->text(0).contains(QString::fromStdString(skill.name.value_or("None"))))
            << row->text(0).toStdString();
        EXPECT_EQ(row->text(2), Time(window, skill.time, relTime));
      }
      // With "showAssemble" (the default) the purchases with the recipes made.
      const std::vector<ReportItem>& items = player->assembledItems;
      ASSERT_EQ(builds->items()->topLevelItemCount(), static_cast<int>(items.size()));
      for (size_t i = 0; i < items.size(); ++i) {
        const QTreeWidgetItem* row = builds->items()->topLevelItem(static_cast<int>(i));
        EXPECT_TRUE(row->text(0).endsWith(QString::fromStdString(items[i].name)));
        EXPECT_EQ(row->text(1), Time(window, items[i].time, relTime));
        EXPECT_EQ(row->text(2), QString::number(items[i].cost));
        // A consumed purchase that is not an assembled item carries the value 0xDDDDDD under
        // kRowValueRole in its first column. Nothing is asserted about the value of other rows.
        if (items[i].consumed && !items[i].assembled) {
          EXPECT_EQ(row->data(0, kRowValueRole).toUInt(), 0xDDDDDDu);
        }
      }
      ++checked;
    }
  }
  // Guards against a pass with nothing checked: with empty teams the loops above would run no
  // expectation at all.
  EXPECT_EQ(checked, 10);
}

TEST(BuildsPage, ShowsKillDetailsAndAKillLineAsksForItsMoment) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(Demo()));
  auto* builds = PageOf<PlayerInfoDlg>(window, kBuildsPage);
  const int id = builds->picker()->currentPlayer();
  const PlayerReport* player = window.report().player(static_cast<uint8_t>(id));
  ASSERT_TRUE(player);
  // The size is fixed first because the loop reads entries 0 to 4, and each has its own label
  // showing kills/deaths.
  ASSERT_EQ(player->killMatrix.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    const ReportKillEntry& entry = player->killMatrix[static_cast<size_t>(k)];
    EXPECT_EQ(builds->killDetail(k)->text(), QString("%1/%2").arg(entry.kills).arg(entry.deaths));
  }
  // Kills and deaths in time; a click on a line asks the timeline for that moment.
  ASSERT_GE(builds->kills()->topLevelItemCount(), static_cast<int>(player->deathTimes.size()));
  std::vector<GameTime> asked;
  // Replaces the page's callback with one that records the times. It holds a reference to the
  // local vector, so no click may reach it once this test has returned.
  builds->onSeekRequested = [&](GameTime time) { asked.push_back(time); };
  QTreeWidgetItem* died = nullptr;
  // Stops at the first row whose second column starts with "Died". It is compared with
  // deathTimes.front() below, so the list has to show deaths in the report's order.
  for (int i = 0; i < builds->kills()->topLevelItemCount() && !died; ++i)
    if (builds->kills()->topLevelItem(i)->text(1).startsWith("Died")) died = builds->kills()->topLevelItem(i);
  ASSERT_TRUE(died);
  // Emits the list's own signal instead of a mouse event, so the window need not be shown or laid
  // out.
  emit builds->kills()->itemClicked(died, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], player->deathTimes.front());
}

TEST(BuildsAndActionsPages, APickOnOnePageIsShownOnTheOtherAndHeadersKeepThePlayer) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(Demo()));
  auto* builds = PageOf<PlayerInfoDlg>(window, kBuildsPage);
  auto* actions = PageOf<ActionsDlg>(window, kActionsPage);
  PlayerPicker* picker = actions->picker();
  // "Sentinel", five players, "Scourge", five players.
  ASSERT_EQ(picker->count(), 12);
  EXPECT_EQ(picker->itemText(0), "Sentinel");
  EXPECT_EQ(picker->itemText(6), "Scourge");
  const int scourgePlayer = picker->itemData(8).toInt();
  picker->setCurrentIndex(8);  // as the user chooses
  EXPECT_EQ(builds->picker()->currentPlayer(), scourgePlayer);
  // Choosing a header has to put the picker back on the entry chosen before, index 8, and leave
  // the player as it was.
  picker->setCurrentIndex(6);  // the header
  EXPECT_EQ(picker->currentIndex(), 8);
  EXPECT_EQ(actions->picker()->currentPlayer(), scourgePlayer);
  // The other way round, and a page told by the main window does not hand it back.
  int handedBack = 0;
  const int sentinelPlayer = builds->picker()->itemData(2).toInt();
  // Assigning replaces whatever callback the page had, so this comes after the half that picks on
  // the actions page. A count above zero would mean that a page told of a pick reports it again,
  // which could send picks back and forth.
  actions->onPlayerPicked = [&](int) { ++handedBack; };
  builds->picker()->setCurrentIndex(2);
  EXPECT_EQ(actions->picker()->currentPlayer(), sentinelPlayer);
  EXPECT_EQ(handedBack, 0);
}

TEST(ActionsPage, ShowsTheReportsCategoriesGroupsIdlePeriodAndApmSeries) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(Melee()));
  auto* actions = PageOf<ActionsDlg>(window, kActionsPage);
  // The window is shown and pending events are handled before anything is measured, so that layout
  // gives the graph its width; the expected series below is computed from that width.
  window.show();
  window.selectTab(2);
  QApplication::processEvents();
  // Every player of a game that is not DotA, in order of appearance, by name.
  const GameReport& report = window.report();
  ASSERT_EQ(actions->picker()->count(), static_cast<int>(report.players.size()));
  for (size_t i = 0; i < report.players.size(); ++i)
    EXPECT_EQ(actions->picker()->itemText(static_cast<int>(i)), QString::fromStdString(report.players[i].name));
  // The most active player.
  size_t most = 0;
  // The strict comparison keeps the first of several players with equal counts. A busy player
  // makes it likelier that categories, groups and graph have something to show.
  for (size_t i = 0; i < report.players.size(); ++i)
    if (report.players[i].actionCount > report.players[most].actionCount) most = i;
  actions->picker()->setCurrentIndex(static_cast<int>(most));
  const PlayerReport& player = report.players[most];
  for (int position = 0; position < kActionCategoryCount; ++position) {
    EXPECT_EQ(actions->categories()->topLevelItem(position)->text(2),
              QString::number(player.actionCategories[static_cast<size_t>(position)]));
  }
  int groups = 0;
  // The || yields 0 or 1, so a group counts once however often it was used: 3 assigns and 0
  // selects add 1, and an untouched group adds nothing.
  for (size_t g = 0; g < 10; ++g) groups += player.groupAssigns[g] || player.groupSelects[g];
  EXPECT_EQ(actions->groups()->topLevelItemCount(), groups);
  // Compares the beginning alone, so the label may go on after the duration.
  EXPECT_TRUE(actions->idleText()->text().startsWith(
      "Longest AFK period: " + QString::fromStdString(FormatGameTime(player.longestIdle.duration, 2))));
  // The graph's series is the engine's for the graph's width.
  std::optional<ApmGraph> expected = ApmSeries(window.replay(), player.id, actions->graph()->width());
  ASSERT_TRUE(expected) << actions->graph()->width();
  ASSERT_TRUE(actions->graph()->series());
  EXPECT_EQ(actions->graph()->series()->rates, expected->rates);
}

TEST(ApmGraphView, LabelStepsAreTheFirstWideEnough) {
  struct Case {
    uint32_t maxRate;
    int height;
    // If the maximum spans the height, a step of 5 in 100 over 300 pixels puts labels 15 pixels
    // apart, and 50 in 100 over 30 pixels also gives 15. For 1000 over 100 pixels, 200 gives 20.
    int64_t step;
  } values[] = {{100, 300, 5}, {100, 30, 50}, {1000, 100, 200}, {3, 300, 1}};
  for (const Case& c : values) EXPECT_EQ(ApmGraphView::ValueStep(c.maxRate, c.height), c.step) << c.maxRate;
  struct TimeCase {
    GameTime stay;
    int width;
    // Steps are in milliseconds: 5000 of 60000 across 600 pixels is 50 pixels a label, and 600000
    // of 2400000 across 200 pixels is 50 as well.
    int64_t step;
  } times[] = {{60000, 600, 5000}, {3600000, 770, 300000}, {2400000, 200, 600000}, {10000, 1000, 1000}};
  for (const TimeCase& c : times) EXPECT_EQ(ApmGraphView::TimeStep(c.stay, c.width), c.step) << c.stay;
}

TEST(DraftPage, ShowsTheReportsBansAndPicksInTurnWithTheCaptains) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(Demo()));
  auto* draft = PageOf<DraftDlg>(window, kDraftPage);
  const DraftReport& d = window.report().draft;
  // Without a pick the loop below would compare nothing and still pass.
  ASSERT_FALSE(d.picks.empty());
  ASSERT_EQ(draft->picks()->count(), static_cast<int>(d.picks.size()));
  for (size_t i = 0; i < d.picks.size(); ++i)
    EXPECT_EQ(draft->picks()->item(static_cast<int>(i))->text(), QString::fromStdString(d.picks[i].hero.shortName));
  ASSERT_EQ(draft->bans()->count(), static_cast<int>(d.bans.size()));
  EXPECT_TRUE(draft->picks()->isEnabled());
  EXPECT_EQ(draft->captain(0)->text(),
            "Sentinel captain: " + QString::fromStdString(window.report().player(d.captains[0])->name));
  // The window is not shown in this test, so isVisible would be false either way; isVisibleTo
  // tells whether the panes would appear once the page does.
  EXPECT_TRUE(draft->panes()->isVisibleTo(draft));
  // A game without a draft says so, with no empty lists under the words.
  ASSERT_TRUE(window.openReplay(Melee()));
  EXPECT_EQ(draft->picks()->count(), 0);
  EXPECT_FALSE(draft->bans()->isEnabled());
  EXPECT_FALSE(draft->panes()->isVisibleTo(draft));
}

TEST(ActionLogPage, HoldsTheEnginesLinesAndFindsAndCopiesThem) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(Melee()));
  auto* page = PageOf<ActionLogDlg>(window, kActionLogPage);
  // The page's lines are loaded by this explicit call, which has to succeed before the model is
  // compared.
  ASSERT_TRUE(page->loadActions());
  ActionLog expected;
  ActionLogReader reader;
  // Reads the file a second time, apart from the page, so the model is checked against the
  // reader's own output.
  ASSERT_TRUE(reader.readFile(Melee(), nullptr, expected));
  ActionLogModel* model = page->model();
  // Also keeps the 50 rows compared below within range.
  ASSERT_GT(expected.lines.size(), 1000u);
  ASSERT_EQ(model->rowCount(), static_cast<int>(expected.lines.size()));
  const bool relTime = program.context().settings.relTime;
  for (int row = 0; row < 50; ++row) {
    const ActionLogLine& line = expected.lines[static_cast<size_t>(row)];
    EXPECT_EQ(model->index(row, ActionLogModel::kText).data().toString(),
              QString::fromStdString(std::string(line.body())));
    EXPECT_EQ(model->index(row, ActionLogModel::kTime).data().toString(), Time(window, line.time, relTime));
    EXPECT_EQ(model->index(row, ActionLogModel::kPlayer).data().toString(),
              QString::fromStdString(expected.names[line.playerId()].name));
  }
  // A contains search typed in capitals finds a line holding the text, then the next one.
  page->searchText()->setText("MOVE");
  // The result is the row found, or empty. Row 0 is a valid hit, so test the optional itself and
  // not its value.
  std::optional<int> first = page->find(false);
  ASSERT_TRUE(first);
  EXPECT_TRUE(model->index(*first, ActionLogModel::kText).data().toString().contains("move"));
  std::optional<int> second = page->find(false);
  ASSERT_TRUE(second);
  // A repeated search goes on below the last hit instead of finding it again.
  EXPECT_GT(*second, *first);
  // The selected line copied: time, player and text.
  const ActionLogLine& copied = expected.lines[static_cast<size_t>(*second)];
  // Nothing is selected here by hand: the copy relies on the last search having left its hit, row
  // second, selected.
  page->copySelection();
  // The time is padded on the left to 6 characters, so "12:05" gets one space before it. Name and
  // text go in through a single arg call, so a "%3" inside a name would not be replaced.
  EXPECT_EQ(QApplication::clipboard()->text(), QString("%1 <%2> %3")
                                                   .arg(Time(window, copied.time, relTime), 6)
                                                   .arg(QString::fromStdString(expected.names[copied.playerId()].name),
                                                        QString::fromStdString(std::string(copied.body()))));
  // Nothing to find.
  page->searchText()->setText("no such command anywhere");
  EXPECT_FALSE(page->find(true));
  EXPECT_EQ(page->status()->text(), "Nothing found!");
}

}  // namespace
}  // namespace vantor::test
