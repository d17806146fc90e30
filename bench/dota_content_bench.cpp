// What recognising DotA by its content costs a game that is not DotA: the classic corpus (melee,
// Legion TD, Island Defense, RPGs) loaded with the DotA analysis over the shipped tables, and the
// version decision alone (map path, slots, and the scan of the first minutes where the slots
// allow DotA), which is all the recognition adds to a load. The id sets are built before timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "gamedata/resource_archive.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

struct ClassicCorpus {
  std::vector<std::vector<uint8_t>> files;
  DirectoryResourceArchive archive{fs::path(VANTOR_SOURCE_DIR) / "resources"};
  std::unique_ptr<DotaDataStore> store;
};

ClassicCorpus& Corpus() {
  static ClassicCorpus corpus;
  static const bool loaded = [] {
    std::vector<fs::path> paths;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(test::TestDataDir() / "replays" / "classic", ec))
      if (e.path().extension() == ".w3g") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      std::ifstream in(p, std::ios::binary);
      corpus.files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    corpus.store = std::make_unique<DotaDataStore>(corpus.archive);
    (void)corpus.store->LoadCommonData();  // without tables the games load without DotA names
    corpus.store->VersionIdSets();
    return true;
  }();
  (void)loaded;
  return corpus;
}

void BM_ClassicCorpusLoad(benchmark::State& state) {
  ClassicCorpus& c = Corpus();
  if (c.files.empty()) {
    state.SkipWithError("no classic replays in the test data");
    return;
  }
  DotaAnalysis analysis(*c.store);
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  ReplayLoadOptions options;
  options.hooks = &analysis;
  for (auto _ : state) {
    for (const auto& file : c.files) {
      replay->reset();
      benchmark::DoNotOptimize(reader.load(*replay, file, options));
    }
  }
  state.counters["replays/s"] =
      benchmark::Counter(static_cast<double>(c.files.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ClassicCorpusLoad)->Unit(benchmark::kMillisecond);

// The decision alone, on replays loaded once before timing (the action stream starts where the
// game record ended).
void BM_ClassicCorpusDotaDecision(benchmark::State& state) {
  ClassicCorpus& c = Corpus();
  if (c.files.empty()) {
    state.SkipWithError("no classic replays in the test data");
    return;
  }
  DotaAnalysis analysis(*c.store);
  std::vector<std::unique_ptr<Replay>> replays;
  ReplayReader reader;
  for (const auto& file : c.files) {
    auto replay = std::make_unique<Replay>();
    if (!reader.load(*replay, file, ReplayLoadOptions{})) continue;
    replay->data.pos = replay->actionStreamStart;
    replays.push_back(std::move(replay));
  }
  for (auto _ : state) {
    for (auto& replay : replays) benchmark::DoNotOptimize(analysis.detectDotaVersion(*replay));
  }
  state.counters["replays/s"] =
      benchmark::Counter(static_cast<double>(replays.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ClassicCorpusDotaDecision)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
