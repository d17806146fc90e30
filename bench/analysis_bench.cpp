// The DotA analysis on top of a full load: the same replay loaded with the analysis hooks and
// without them (the analysis should cost at most 30 % on top of the load), for the largest real
// DotA game of the shared test data (told its version, with the fixture data tables) and for a
// synthetic game full of the map's reports (kills, assists, towers, runes, levels).
//
// The counter "dataReads" is how often the data file was read from the archive over all loads
// of the run: the data store reads a version once per process and shares the tables, so it
// stays 1 however many replays are loaded.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "gamedata/resource_archive.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "support/dota_fixtures.h"
#include "support/dota_game.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t>& LargestRealGame() {
  static const std::vector<uint8_t> bytes = [] {
    fs::path best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(test::TestDataDir() / "replays" / "dota", ec)) {
      if (e.path().extension() != ".w3g") continue;
      uintmax_t size = fs::file_size(e.path(), ec);
      if (!ec && size > bestSize) {
        bestSize = size;
        best = e.path();
      }
    }
    std::vector<uint8_t> out;
    if (best.empty()) return out;
    std::ifstream in(best, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return out;
  }();
  return bytes;
}

// A 50-minute game: every 10 s a hero kill with two assists, a level, creep stats and a rune;
// towers and barracks fall; final figures, inventories and the winner at the end.
const std::vector<uint8_t>& SyntheticGame() {
  static const std::vector<uint8_t> bytes = [] {
    test::DotaGame game;
    game.command(2000, 1, "-apsd");
    uint32_t t = 100000;
    for (int i = 0; i < 300; ++i, t += 10000) {
      int killer = 1 + i % 5, victim = 7 + (i * 3) % 5;
      if (i % 2) std::swap(killer, victim);
      game.store(t, "Data", "Hero" + std::to_string(victim), killer);
      game.store(t + 50, "Data", "Assist" + std::to_string(killer % 5 + 1 + (killer > 6 ? 6 : 0)), victim);
      game.store(t + 60, "Data", "Assist" + std::to_string((killer + 1) % 5 + 1 + (killer > 6 ? 6 : 0)), victim);
      game.store(t + 100, "Data", "Level" + std::to_string(2 + i / 12), killer);
      game.store(t + 200, "Data", "CK" + std::to_string(i) + "D" + std::to_string(i / 3) + "N" + std::to_string(i / 5), killer);
      game.store(t + 300, "Data", "RuneUse" + std::to_string(1 + i % 5), killer);
      if (i % 15 == 0) game.store(t + 400, "Data", "Tower" + std::to_string(i % 2) + std::to_string(1 + i / 100) + std::to_string(i % 3), killer);
    }
    for (int color : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11})
      for (int key = 1; key <= 7; ++key) game.store(t, std::to_string(color), std::to_string(key), key * 10);
    game.store(t + 1000, "Global", "Winner", 1);
    return game.until(t + 2000).file();
  }();
  return bytes;
}

struct DataSet {
  MemoryResourceArchive archive;
  std::unique_ptr<DotaDataStore> store;
  DataSet() {
    test::FillArchiveFromFolder(archive, test::DotaFixtureResources());
    store = std::make_unique<DotaDataStore>(archive);
    (void)store->LoadCommonData();  // without tables the games load without DotA names
  }
};

void Run(benchmark::State& state, const std::vector<uint8_t>& file, bool withAnalysis) {
  if (file.empty()) {
    state.SkipWithError("no real DotA game in the shared test data");
    return;
  }
  DataSet data;
  DotaAnalysisConfig config;
  config.dotaVersion = MakeVersion(6, 84);
  DotaAnalysis analysis(*data.store, config);
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  ReplayLoadOptions options;
  options.dotaVersion = config.dotaVersion;
  options.hooks = withAnalysis ? &analysis : nullptr;
  bool ok = true;
  for (auto _ : state) {
    replay->reset();
    ok &= reader.load(*replay, file, options);
    benchmark::DoNotOptimize(replay->messages.size());
  }
  if (!ok) state.SkipWithError(reader.errorText().c_str());
  state.SetItemsProcessed(state.iterations());
  // Reads of the data file since the store was made (LoadCommonData reads the newest version).
  state.counters["dataReads"] = data.archive.readCount("dota\\6.84.txt");
  state.counters["isDota"] = replay->isDota;
}

void BM_RealDotaLoadWithoutAnalysis(benchmark::State& s) { Run(s, LargestRealGame(), false); }
void BM_RealDotaLoadWithAnalysis(benchmark::State& s) { Run(s, LargestRealGame(), true); }
void BM_SyntheticDotaLoadWithoutAnalysis(benchmark::State& s) { Run(s, SyntheticGame(), false); }
void BM_SyntheticDotaLoadWithAnalysis(benchmark::State& s) { Run(s, SyntheticGame(), true); }

BENCHMARK(BM_RealDotaLoadWithoutAnalysis)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealDotaLoadWithAnalysis)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyntheticDotaLoadWithoutAnalysis)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyntheticDotaLoadWithAnalysis)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
