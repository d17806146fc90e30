#pragma once
// Real DotA games of the shared test data, each loaded once with the DotA analysis and the tables
// the program ships, for the benchmarks of what is drawn from them: the largest file (told its
// version, 6.84) and the game that lasted closest to 45 minutes (its version found as the
// program finds it).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "gamedata/resource_archive.h"
#include "replay/replay_reader.h"
#include "support/dota_fixtures.h"
#include "support/test_paths.h"

namespace vantor::bench {

struct LoadedGame {
  std::filesystem::path path;
  MemoryResourceArchive archive;
  std::unique_ptr<DotaDataStore> store;
  std::unique_ptr<Replay> replay = std::make_unique<Replay>();
  bool ok = false;

  LoadedGame(std::filesystem::path file, std::optional<VersionNumber> version) : path(std::move(file)) {
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    test::FillArchiveFromFolder(archive, std::filesystem::path(VANTOR_SOURCE_DIR) / "resources");
    store = std::make_unique<DotaDataStore>(archive);
    (void)store->LoadCommonData();  // without tables the games load without DotA names
    DotaAnalysisConfig config;
    config.dotaVersion = version;
    DotaAnalysis analysis(*store, config);
    ReplayReader reader;
    ReplayLoadOptions options;
    options.dotaVersion = config.dotaVersion;
    options.hooks = &analysis;
    ok = reader.load(*replay, bytes, options) && replay->isDota;
  }
};

// The DotA replays of the test data.
inline std::vector<std::filesystem::path> DotaReplays() {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(test::TestDataDir() / "replays" / "dota", ec))
    if (e.path().extension() == ".w3g") paths.push_back(e.path());
  return paths;
}

inline const LoadedGame& LargestDotaGame() {
  static const LoadedGame game = [] {
    std::filesystem::path best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    for (const auto& path : DotaReplays()) {
      const uintmax_t size = std::filesystem::file_size(path, ec);
      if (!ec && size > bestSize) bestSize = size, best = path;
    }
    return LoadedGame(best, MakeVersion(6, 84));
  }();
  return game;
}

// The game whose header gives the length nearest to 45 minutes.
inline const LoadedGame& DotaGameOf45Minutes() {
  static const LoadedGame game = [] {
    constexpr int64_t kTarget = 45 * 60 * 1000;
    std::filesystem::path best;
    int64_t bestDistance = 0;
    ReplayReader reader;
    for (const auto& path : DotaReplays()) {
      std::vector<uint8_t> bytes;
      ReplayHeader header;
      if (!reader.readFile(path, bytes) || !reader.readHeader(bytes, header)) continue;
      const int64_t distance = std::llabs(static_cast<int64_t>(header.lengthMs) - kTarget);
      if (best.empty() || distance < bestDistance) bestDistance = distance, best = path;
    }
    return LoadedGame(best, std::nullopt);
  }();
  return game;
}

}  // namespace vantor::bench
