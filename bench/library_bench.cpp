// The replay library: filling the game cache for the test corpus (DotA games with the shipped
// tables) with 1 and 2 workers, loading a gamecache of 100,000 generated entries (against only
// reading its bytes), and a search over 100,000 entries.

#include <benchmark/benchmark.h>
#include <sys/time.h>

#include <cstdio>

#include "app/library/cache/cache_builder.h"
#include "app/library/statistics/hero_chart.h"
#include "app/library/statistics/player_stats.h"
#include "app/library/search/search_criteria.h"
#include "core/version_number.h"
#include "gamedata/resource_archive.h"
#include "support/dota_fixtures.h"
#include "support/generated_cache.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace vantor;

// The corpus (all folders) copied once, each file with a modification time of its own.
const std::vector<fs::path>& CorpusCopy() {
  static std::vector<fs::path> files = [] {
    fs::path dir = test::MakeTempDir("library_bench_corpus");
    int64_t t = 1200000000;
    std::vector<fs::path> sources = CollectReplayFiles({test::TestDataDir() / "replays"});
    for (size_t i = 0; i < sources.size(); ++i) {
      fs::path copy = dir / (std::to_string(i) + "_" + sources[i].filename().string());
      fs::copy_file(sources[i], copy, fs::copy_options::overwrite_existing);
      struct timeval times[2] = {{static_cast<time_t>(t + static_cast<int64_t>(i)), 0},
                                 {static_cast<time_t>(t + static_cast<int64_t>(i)), 0}};
      utimes(copy.c_str(), times);
    }
    return CollectReplayFiles({dir});
  }();
  return files;
}

// The DotA games are read with the shipped tables (as 6.84, the version the real games of the
// corpus were played on), so their summaries take the whole DotA analysis, as in a user's cache.
void BM_CacheBuildCorpus(benchmark::State& state) {
  const auto& files = CorpusCopy();
  MemoryResourceArchive archive;
  test::FillArchiveFromFolder(archive, fs::path(VANTOR_SOURCE_DIR) / "resources");
  DotaDataStore store(archive);
  DotaAnalysisConfig config;
  config.dotaVersion = ParseVersion("6.84");
  for (auto _ : state) {
    GameCache cache;
    CacheBuildOptions options;
    options.workers = static_cast<int>(state.range(0));
    CacheBuildReport report = BuildCache(
        cache, files, [&] { return std::make_unique<ReplaySummaryReader>(store, config); }, options);
    benchmark::DoNotOptimize(report.read);
  }
  state.counters["replays/s"] = benchmark::Counter(
      static_cast<double>(files.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CacheBuildCorpus)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

const fs::path& GeneratedFile() {
  static fs::path file = [] {
    fs::path f = test::MakeTempDir("library_bench_cache") / "gamecache";
    test::GeneratedCache(100000).save(f);
    return f;
  }();
  return file;
}

void BM_GameCacheReadBytes100k(benchmark::State& state) {
  const fs::path& file = GeneratedFile();
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    std::vector<uint8_t> bytes(fs::file_size(file));
    size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_GameCacheReadBytes100k)->Unit(benchmark::kMillisecond);

void BM_GameCacheLoad100k(benchmark::State& state) {
  const fs::path& file = GeneratedFile();
  for (auto _ : state) {
    GameCache cache;
    cache.load(file);
    benchmark::DoNotOptimize(cache.count());
  }
}
BENCHMARK(BM_GameCacheLoad100k)->Unit(benchmark::kMillisecond);

void BM_Search100k(benchmark::State& state) {
  static GameCache cache = test::GeneratedCache(100000);
  SearchCriteria criteria = SearchCriteria::Defaults(1700000000);
  criteria.players[0] = {TextMatch::kMatches, u"playerc", 0};
  criteria.players[1] = {TextMatch::kContains, u"", 42};
  criteria.modeMatch = ModeMatch::kContains;
  criteria.mode = "ap";
  criteria.lengthFrom = 31 * 60000;  // the longer half of the games
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const CacheEntry& e : cache.entries()) {
      std::string_view title(e.path);
      title = title.substr(title.rfind('/') + 1);
      found += MatchesSearch(e, title.substr(0, title.size() - 4), criteria);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_Search100k)->Unit(benchmark::kMillisecond);

// One player's statistics over the whole library: his rows (one game in four has him), sorted by
// K-D, and the sums. The same game saved twice is looked up by its identity key.
void BM_PlayerStats100k(benchmark::State& state) {
  static GameCache cache = test::GeneratedCache(100000);
  size_t rows = 0;
  for (auto _ : state) {
    std::vector<PlayerGameRow> games = PlayerGames(cache, u"playerc");
    SortPlayerGames(games, 1, false);
    PlayerTotals totals = SumPlayerGames(games);
    benchmark::DoNotOptimize(totals.games);
    rows = games.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlayerStats100k)->Unit(benchmark::kMillisecond);

// The hero chart's recount over the whole library, with a player and a mode filter, and the
// games list of one hero.
void BM_HeroChart100k(benchmark::State& state) {
  static GameCache cache = test::GeneratedCache(100000);
  DotaData data;
  data.heroes.resize(102);
  for (int i = 1; i < 102; ++i) {
    data.heroes[static_cast<size_t>(i)].index = i;
    data.heroes[static_cast<size_t>(i)].heroNumber = i;
    data.heroes[static_cast<size_t>(i)].tavern = 17 + i % 12;
  }
  for (auto _ : state) {
    TavernLists lists = BuildTavernLists(data);
    std::array<int, 256> counts = CountHeroGames(cache, data, {u"playerc", "ap"});
    std::vector<HeroGameRow> games = HeroGames(cache, 42, {u"playerc", ""});
    benchmark::DoNotOptimize(counts[42] + static_cast<int>(games.size()) + lists.tavern[0]);
  }
}
BENCHMARK(BM_HeroChart100k)->Unit(benchmark::kMillisecond);

}  // namespace
