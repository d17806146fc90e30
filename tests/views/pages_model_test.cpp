// The pages show the engine's report and nothing of their own: every figure of the game info
// page's player rows equals the report's, on the demo and on real DotA games of several kinds.

#include <gtest/gtest.h>

#include "export/game_report.h"
#include "export/report_facts.h"
#include "views/replay/game_info/game_info_dlg.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

QString Figure(const std::optional<int32_t>& value) { return value ? QString::number(*value) : QString("?"); }

std::vector<fs::path> Games() {
  const fs::path data = EnvPath("VANTOR_TESTDATA") / "replays";
  return {EnvPath("VANTOR_DEMO"),
          data / "dota/zhangbo2008_some-replay-of-dota-20201025__11Game____99_ID501_21-06-05-13-47__1407244.w3g",
          data / "dota/zhangbo2008_DOTAexitingReplay__LastReplay__a257522.w3g",
          data / "platform/zhangbo2008_DOTAexitingReplay__106__197e30b.w3g"};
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
    auto* info = dynamic_cast<GameInfoDlg*>(window.page(0));
    ASSERT_NE(info, nullptr);
    QTreeWidget* players = info->players();
    QStringList headers;
    for (int c = 0; c < players->columnCount(); ++c) headers << players->headerItem()->text(c);
    auto column = [&](const char* title) { return static_cast<int>(headers.indexOf(title)); };
    int rows = 0;
    for (int r = 0; r < players->topLevelItemCount(); ++r) {
      QTreeWidgetItem* row = players->topLevelItem(r);
      const int id = GameInfoDlg::PlayerOfRow(row);
      if (id < 0) continue;
      const PlayerReport* p = report.player(static_cast<uint8_t>(id));
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(row->text(0).endsWith(QString::fromStdString(p->name))) << p->name;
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
    EXPECT_GT(rows, 0) << game;
  }
}

}  // namespace
}  // namespace vantor::test
