// Opening a game on screen after its load: the game report built and handed to all eleven replay
// pages, and the first page (game info) drawn. The largest real DotA game of the test data.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "export/game_report.h"
#include "largest_dota_game.h"
#include "views/replay/action_log/action_log_dlg.h"
#include "views/replay/actions/actions_dlg.h"
#include "views/replay/chat/chat_view.h"
#include "views/shell/desktop_context.h"
#include "views/replay/draft/draft_dlg.h"
#include "views/replay/game_info/game_info_dlg.h"
#include "views/replay/present/new_present_dlg.h"
#include "views/replay/graphs/player_exp_dlg.h"
#include "views/replay/graphs/player_gold_dlg.h"
#include "views/replay/builds/player_info_dlg.h"
#include "views/replay/present/present_dlg.h"
#include "views/replay/timeline/timeline_dlg.h"

namespace vantor {
namespace {

void BM_OpenGameOnEveryPage(benchmark::State& state) {
  const bench::LoadedGame& game = bench::LargestDotaGame();
  if (!game.ok) {
    state.SkipWithError("no DotA test replay");
    return;
  }
  // The program's context holds the shipped tables (the report pages read common data).
  AppContextOptions options;
  options.dataDir = (std::filesystem::temp_directory_path() / "vantor-bench-unused").string();
  options.resources = std::filesystem::path(VANTOR_SOURCE_DIR) / "resources";
  Result<std::unique_ptr<AppContext>> app = AppContext::Open(options);
  if (!app) {
    state.SkipWithError(app.error().message().c_str());
    return;
  }
  DesktopContext context(std::move(*app));
  std::vector<std::unique_ptr<ReplayPage>> pages;
  pages.push_back(std::make_unique<GameInfoDlg>());
  pages.push_back(std::make_unique<ChatView>());
  pages.push_back(std::make_unique<TimelineDlg>());
  pages.push_back(std::make_unique<PlayerInfoDlg>());
  pages.push_back(std::make_unique<ActionsDlg>());
  pages.push_back(std::make_unique<PlayerGoldDlg>());
  pages.push_back(std::make_unique<PlayerExpDlg>());
  pages.push_back(std::make_unique<PresentDlg>());
  pages.push_back(std::make_unique<NewPresentDlg>());
  pages.push_back(std::make_unique<DraftDlg>());
  pages.push_back(std::make_unique<ActionLogDlg>());
  for (auto& page : pages) page->resize(1000, 700);
  QImage first(1000, 700, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    for (auto& page : pages) page->showGame(nullptr);
    GameReport report = BuildGameReport(*game.replay);
    ShownGame shown{*game.replay, report, "largest.w3g", context};
    for (auto& page : pages) page->showGame(&shown);
    QPainter painter(&first);
    pages.front()->render(&painter);
  }
}
BENCHMARK(BM_OpenGameOnEveryPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
