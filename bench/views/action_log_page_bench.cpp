// The action log page on the largest DotA replay of the shared test data: reading the
// file and filling the virtual list up to its first screen drawn, the list's part of that alone,
// and scrolling (a jump to another part of the game, drawn). Qt's offscreen platform; no display needed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <filesystem>
#include <memory>

#include "export/game_report.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "support/test_paths.h"
#include "views/replay/action_log/action_log_dlg.h"
#include "views/replay/action_log/action_log_model.h"
#include "views/shell/desktop_context.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// The largest DotA replay of the test data (about 107,000 lines).
fs::path ReplayWithMostLines() {
  static const fs::path best = [] {
    fs::path found;
    uintmax_t size = 0;
    fs::path dir = test::TestDataDir() / "replays" / "dota";
    if (!fs::is_directory(dir)) return found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".w3g" && entry.file_size() > size) {
        size = entry.file_size();
        found = entry.path();
      }
    }
    return found;
  }();
  return best;
}

// The program's context without resources (the page needs none).
std::unique_ptr<AppContext> ContextWithoutResources() {
  AppContextOptions options;
  options.dataDir = (fs::temp_directory_path() / "vantor-bench-unused").string();
  options.openResources = false;
  return std::move(*AppContext::Open(options));  // without resources nothing can fail
}

struct ShownPage {
  DesktopContext context{ContextWithoutResources()};
  Replay replay;
  std::unique_ptr<GameReport> report;
  std::unique_ptr<ShownGame> shown;
  ActionLogDlg page;

  bool open(const fs::path& path) {
    ReplayReader reader;
    if (!reader.loadFile(replay, path, ReplayLoadOptions())) return false;
    report = std::make_unique<GameReport>(BuildGameReport(replay));
    shown = std::make_unique<ShownGame>(ShownGame{replay, *report, path, context});
    page.resize(1000, 700);
    page.showGame(shown.get());
    return true;
  }
};

void BM_ActionLogPageFill(benchmark::State& state) {
  ShownPage shown;
  if (!shown.open(ReplayWithMostLines())) {
    state.SkipWithError("no replay in the test data");
    return;
  }
  for (auto _ : state) {
    shown.page.loadActions();
    QPixmap first = shown.page.list()->viewport()->grab();  // the first screen drawn
    benchmark::DoNotOptimize(first);
  }
  state.counters["lines"] = static_cast<double>(shown.page.model()->rowCount());
  state.SetLabel(ReplayWithMostLines().filename().string());
}
BENCHMARK(BM_ActionLogPageFill)->Unit(benchmark::kMillisecond);

// The list's part alone: the lines already read, the model handed to a list and its first screen
// drawn.
void BM_ActionLogListFill(benchmark::State& state) {
  ShownPage shown;
  if (!shown.open(ReplayWithMostLines()) || !shown.page.loadActions()) {
    state.SkipWithError("no replay in the test data");
    return;
  }
  ActionLogModel model;
  QTreeView list;
  list.setUniformRowHeights(true);
  list.setRootIsDecorated(false);
  list.resize(1000, 600);
  list.setModel(&model);
  for (auto _ : state) {
    model.setLog(nullptr, nullptr, nullptr, true);
    model.setLog(&shown.page.log(), &shown.replay, nullptr, true);
    QPixmap first = list.viewport()->grab();
    benchmark::DoNotOptimize(first);
  }
  state.counters["lines"] = static_cast<double>(model.rowCount());
}
BENCHMARK(BM_ActionLogListFill)->Unit(benchmark::kMillisecond);

void BM_ActionLogPageScroll(benchmark::State& state) {
  ShownPage shown;
  if (!shown.open(ReplayWithMostLines()) || !shown.page.loadActions()) {
    state.SkipWithError("no replay in the test data");
    return;
  }
  QScrollBar* bar = shown.page.list()->verticalScrollBar();
  int step = 0;
  for (auto _ : state) {
    // Jumps of a seventh of the game, wrapping: every screen a new part of the list.
    bar->setValue(static_cast<int>(static_cast<int64_t>(bar->maximum()) * (step++ % 7) / 6));
    QPixmap screen = shown.page.list()->viewport()->grab();
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_ActionLogPageScroll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
