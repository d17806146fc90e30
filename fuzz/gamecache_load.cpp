// Fuzzes the gamecache loader and gamecache.extra's reader. Whatever the bytes, the load keeps
// only complete entries, and what it kept must save and load again to the same bytes.
//
// When the corpus folder is empty, a cache with entries of every kind, written by the cache
// itself, is put there as a seed.

#include <cstdlib>
#include <fstream>

#include "app/library/cache/game_cache.h"
#include "fuzz_support.h"

namespace {

void WriteSeeds(const std::filesystem::path& dir) {
  using namespace vantor;
  GameCache cache;
  CacheEntry full;
  full.present = kSummaryBits;
  full.fileTime = 1182880800;
  full.path = "/replays/Autocopy/replay1.w3g";
  full.gameName = u"dota -ap \u5251";
  full.ratio = "5v5";
  full.length = 3723000;
  full.mode = "-apem";
  full.playerCount = 2;
  full.mapVersion = 17000;
  full.patchVersion = 2626;
  full.players[0] = {.name = u"Alice", .leaveTime = 3723000, .buildCost = 9000, .stats = {5, 2, 80, 10, 3},
                     .apm = 150, .heroNumber = 12, .heroLevel = 18, .lane = 2, .team = 0};
  full.players[1] = {.name = u"Bob", .leaveTime = 3600000, .buildCost = 7000, .stats = {-1, -1, -1, -1, -1},
                     .apm = 90, .heroNumber = 40, .heroLevel = 15, .lane = 1, .team = 1};
  full.winner = -3;
  cache.put(full);
  CacheEntry empty;
  empty.fileTime = 1182880900;
  empty.path = "/replays/broken.w3g";
  cache.put(empty);
  std::vector<uint8_t> bytes = cache.saveBytes();
  std::ofstream(dir / "cache.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  cache.markUnreadable("/replays/broken.w3g", {1182880900, 445, "not a Warcraft III replay"});
  cache.setGameKey(full.path, full.fileTime, 0x1234);
  std::ofstream(dir / "extra.txt") << cache.saveExtraText();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vantor::fuzz::SeedEmptyCorpus(*argc, *argv, [](const std::filesystem::path& dir) { WriteSeeds(dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  GameCache cache;
  cache.loadBytes({data, size});
  std::vector<uint8_t> saved = cache.saveBytes();
  GameCache again;
  GameCacheLoadResult r = again.loadBytes(saved);
  if (r.damaged || again.count() != cache.count() || again.saveBytes() != saved) std::abort();

  cache.loadExtraText({reinterpret_cast<const char*>(data), size});
  std::string extra = cache.saveExtraText();
  GameCache extraAgain;
  extraAgain.loadExtraText(extra);
  if (extraAgain.saveExtraText() != extra) std::abort();
  return 0;
}
