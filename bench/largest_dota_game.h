#pragma once
// The largest real DotA game of the shared test data, loaded once with the DotA analysis (told
// its version, 6.84, with the tables the program ships), for the benchmarks of what is drawn
// from it.

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "gamedata/resource_archive.h"
#include "replay/replay_reader.h"
#include "support/dota_fixtures.h"
#include "support/test_paths.h"

namespace vantor::bench {

struct LoadedGame {
  MemoryResourceArchive archive;
  std::unique_ptr<DotaDataStore> store;
  std::unique_ptr<Replay> replay = std::make_unique<Replay>();
  bool ok = false;

  LoadedGame() {
    namespace fs = std::filesystem;
    fs::path best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(test::TestDataDir() / "replays" / "dota", ec)) {
      const uintmax_t size = e.path().extension() == ".w3g" ? fs::file_size(e.path(), ec) : 0;
      if (size > bestSize) {
        bestSize = size;
        best = e.path();
      }
    }
    if (best.empty()) return;
    std::ifstream in(best, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    test::FillArchiveFromFolder(archive, fs::path(VANTOR_SOURCE_DIR) / "resources");
    store = std::make_unique<DotaDataStore>(archive);
    (void)store->LoadCommonData();  // without tables the games load without DotA names
    DotaAnalysisConfig config;
    config.dotaVersion = MakeVersion(6, 84);
    DotaAnalysis analysis(*store, config);
    ReplayReader reader;
    ReplayLoadOptions options;
    options.dotaVersion = config.dotaVersion;
    options.hooks = &analysis;
    ok = reader.load(*replay, file, options) && replay->isDota;
  }
};

inline const LoadedGame& LargestDotaGame() {
  static const LoadedGame game;
  return game;
}

}  // namespace vantor::bench
