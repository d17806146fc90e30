// The reports of the largest real DotA game of the shared test data (loaded as 6.84 with the
// fixture data tables): the game report model; the template value tree built and the biggest
// built-in template (the full report with the chat log) run over it; the fixed HTML report of
// the "Full" preset with every player's detailed report; the RTF chat document.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "export/chat_log.h"
#include "export/ext_presets.h"
#include "export/fixed_report.h"
#include "export/game_report.h"
#include "export/template_tree.h"
#include "gamedata/resource_archive.h"
#include "replay/replay_reader.h"
#include "support/dota_fixtures.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Everything the benchmarks below read, loaded once by the constructor and shared through Game().
// The constructor picks the biggest .w3g file, fills the archive, builds the store from it and the
// analysis from the store, then reads the replay with the analysis as its hooks and derives the
// report. The members are declared in that order, so they are destroyed in reverse: the analysis
// goes before the store, and the store before the archive. When no replay is found, store and
// analysis stay null and ok stays false, so a benchmark must check ok before it dereferences
// anything.
struct LoadedGame {
  MemoryResourceArchive archive;
  std::unique_ptr<DotaDataStore> store;
  std::unique_ptr<DotaAnalysis> analysis;
  std::unique_ptr<Replay> replay = std::make_unique<Replay>();
  GameReport report;
  bool ok = false;

  LoadedGame() {
    fs::path best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(test::TestDataDir() / "replays" / "dota", ec)) {
      // On failure file_size returns the largest uintmax_t value, so without the !ec test below an
      // unreadable entry would win as the biggest file.
      uintmax_t size = fs::file_size(e.path(), ec);
      if (e.path().extension() == ".w3g" && !ec && size > bestSize) bestSize = size, best = e.path();
    }
    if (best.empty()) return;
    test::FillArchiveFromFolder(archive, test::DotaFixtureResources());
    store = std::make_unique<DotaDataStore>(archive);
    (void)store->LoadCommonData();  // without tables the games load without DotA names
    DotaAnalysisConfig config;
    config.dotaVersion = MakeVersion(6, 84);
    analysis = std::make_unique<DotaAnalysis>(*store, config);
    ReplayLoadOptions options;
    // The reader gets the same version as the analysis, so both treat the game as 6.84.
    options.dotaVersion = config.dotaVersion;
    options.hooks = analysis.get();
    ReplayReader reader;
    ok = reader.loadFile(*replay, best.string(), options) && replay->isDota;
    if (ok) report = BuildGameReport(*replay, {best.string()});
  }
};

LoadedGame& Game() {
  // Built on the first call, which each benchmark makes before its timed loop, so the load is
  // never part of a measured time.
  static LoadedGame game;
  return game;
}

void BM_GameReportModel(benchmark::State& state) {
  LoadedGame& g = Game();
  if (!g.ok) return state.SkipWithError("no real DotA game");
  for (auto _ : state) benchmark::DoNotOptimize(BuildGameReport(*g.replay, {}).players.size());
}

void BM_TemplateTreeAndFullTemplate(benchmark::State& state) {
  LoadedGame& g = Game();
  if (!g.ok) return state.SkipWithError("no real DotA game");
  std::string text = *LoadBuiltinTemplate(nullptr, 1);
  size_t bytes = 0;
  for (auto _ : state) {
    // The tree is rebuilt in each iteration, so the time covers building it, running the template
    // and freeing both results; the report model and the template text are prepared beforehand.
    auto engine = BuildTemplateTree(*g.replay, g.report, *g.store->common(), ReportSettings{});
    TemplateResult result = RunTemplate(*engine, text);
    bytes = result.text.size();
    benchmark::DoNotOptimize(result.text.data());
  }
  state.counters["outputBytes"] = static_cast<double>(bytes);
  // Integer division of milliseconds, so only whole minutes are shown: 2,730,000 gives 45, not
  // 45.5.
  state.counters["minutes"] = g.replay->endTime / 60000;
}

void BM_FixedHtmlReport(benchmark::State& state) {
  LoadedGame& g = Game();
  if (!g.ok) return state.SkipWithError("no real DotA game");
  ReportRequest request;
  request.value = 0xBFFBFFFF;  // "Full": HTML, every option
  request.extra = 1;
  request.detailed.fill(true);
  size_t bytes = 0;
  for (auto _ : state) {
    // Takes the report already built by the loader, so the time is for the HTML alone;
    // BM_GameReportModel measures the model.
    std::string html = GenerateReport(&g.report, *g.store->common(), ReportSettings{}, request);
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  state.counters["outputBytes"] = static_cast<double>(bytes);
}

void BM_ChatRtf(benchmark::State& state) {
  LoadedGame& g = Game();
  if (!g.ok) return state.SkipWithError("no real DotA game");
  // Declared outside the loop, so every iteration passes the same vector.
  std::vector<int32_t> lines;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string rtf = ChatLogRtf(*g.replay, g.report, kChatFilterAll, ReportSettings{}, &lines);
    bytes = rtf.size();
    benchmark::DoNotOptimize(rtf.data());
  }
  state.counters["outputBytes"] = static_cast<double>(bytes);
  state.counters["messages"] = static_cast<double>(g.replay->messages.size());
}

BENCHMARK(BM_GameReportModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemplateTreeAndFullTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedHtmlReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatRtf)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
