// Opening a game on screen after its load: the game report built and handed to all eleven replay
// pages, and the first page (game info) drawn, for the largest real DotA game of the test data;
// and, for the game that lasted closest to 45 minutes, every page built as when each tab has been
// looked at: the action log read as well and every page drawn once.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "export/game_report.h"
#include "dota_test_games.h"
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

// The program's context with the shipped tables (the report pages read common data); nullptr,
// the benchmark skipped with the reason, when it cannot be opened.
std::unique_ptr<DesktopContext> ShippedContext(benchmark::State& state) {
  AppContextOptions options;
  options.dataDir = (std::filesystem::temp_directory_path() / "vantor-bench-unused").string();
  options.resources = std::filesystem::path(VANTOR_SOURCE_DIR) / "resources";
  Result<std::unique_ptr<AppContext>> app = AppContext::Open(options);
  if (!app) {
    state.SkipWithError(app.error().message().c_str());
    return nullptr;
  }
  return std::make_unique<DesktopContext>(std::move(*app));
}

std::vector<std::unique_ptr<ReplayPage>> EveryPage() {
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
  return pages;
}

void BM_OpenGameOnEveryPage(benchmark::State& state) {
  const bench::LoadedGame& game = bench::LargestDotaGame();
  if (!game.ok) {
    state.SkipWithError("no DotA test replay");
    return;
  }
  std::unique_ptr<DesktopContext> context = ShippedContext(state);
  if (!context) return;
  std::vector<std::unique_ptr<ReplayPage>> pages = EveryPage();
  QImage first(1000, 700, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    for (auto& page : pages) page->showGame(nullptr);
    GameReport report = BuildGameReport(*game.replay);
    ShownGame shown{*game.replay, report, "largest.w3g", *context};
    for (auto& page : pages) page->showGame(&shown);
    QPainter painter(&first);
    pages.front()->render(&painter);
  }
}
BENCHMARK(BM_OpenGameOnEveryPage)->Unit(benchmark::kMillisecond);

void BM_OpenGameEveryTabBuilt(benchmark::State& state) {
  const bench::LoadedGame& game = bench::DotaGameOf45Minutes();
  if (!game.ok) {
    state.SkipWithError("no DotA test replay");
    return;
  }
  std::unique_ptr<DesktopContext> context = ShippedContext(state);
  if (!context) return;
  std::vector<std::unique_ptr<ReplayPage>> pages = EveryPage();
  auto* actionLog = static_cast<ActionLogDlg*>(pages.back().get());
  QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    for (auto& page : pages) page->showGame(nullptr);
    GameReport report = BuildGameReport(*game.replay);
    ShownGame shown{*game.replay, report, game.path, *context};
    for (auto& page : pages) page->showGame(&shown);
    // What a page leaves until it is first shown (the action log reads the file again).
    if (!actionLog->loadActions()) state.SkipWithError("the action log cannot read the replay");
    for (auto& page : pages) {
      QPainter painter(&image);
      page->render(&painter);
    }
  }
  state.counters["minutes"] = static_cast<double>(game.replay->endTime) / 60000.0;
}
BENCHMARK(BM_OpenGameEveryTabBuilt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
