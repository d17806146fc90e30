// Loading the replays of the shared test data: full load, quick load and inflate-only (header and
// blocks, nothing parsed), over the whole corpus and for its median replay. Reports replays per
// second, MB/s of decompressed data and heap allocations per load after a warm-up load.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "support/test_paths.h"

// Counts every operator new of the benchmark program (the engine's buffers, vectors, strings).
// GCC sees the replaced operators pair new with free and warns; they are consistent here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<uint64_t> gNewCount{0};
}
void* operator new(std::size_t n) {
  gNewCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  gNewCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vantor {
namespace {

struct CorpusFile {
  std::vector<uint8_t> bytes;
  size_t decompressed = 0;
};

const std::vector<CorpusFile>& Corpus() {
  static const std::vector<CorpusFile> corpus = [] {
    std::vector<CorpusFile> files;
    for (const char* folder : {"classic", "dota"}) {
      auto dir = test::TestDataDir() / "replays" / folder;
      if (!std::filesystem::is_directory(dir)) continue;
      std::vector<std::filesystem::path> paths;
      for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".w3g") paths.push_back(e.path());
      std::sort(paths.begin(), paths.end());
      for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        CorpusFile f;
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        files.push_back(std::move(f));
      }
    }
    ReplayReader reader;
    auto replay = std::make_unique<Replay>();
    for (auto& f : files) {
      replay->reset();
      if (reader.inflate(*replay, f.bytes)) f.decompressed = replay->data.length;
    }
    return files;
  }();
  return corpus;
}

// The replay of median decompressed size.
const CorpusFile& Median() {
  static const CorpusFile* median = [] {
    std::vector<const CorpusFile*> sorted;
    for (const auto& f : Corpus()) sorted.push_back(&f);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->decompressed < b->decompressed; });
    return sorted[sorted.size() / 2];
  }();
  return *median;
}

enum class Mode { kFull, kQuick, kInflate };

void Run(benchmark::State& state, Mode mode, bool medianOnly) {
  std::vector<const CorpusFile*> files;
  if (medianOnly)
    files.push_back(&Median());
  else
    for (const auto& f : Corpus()) files.push_back(&f);
  if (files.empty()) {
    state.SkipWithError("no replays in the shared test data");
    return;
  }
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  ReplayLoadOptions options;
  options.quick = mode == Mode::kQuick;
  auto loadAll = [&] {
    for (const CorpusFile* f : files) {
      replay->reset();
      bool ok = mode == Mode::kInflate ? reader.inflate(*replay, f->bytes) : reader.load(*replay, f->bytes, options);
      benchmark::DoNotOptimize(ok);
    }
  };
  loadAll();  // warm-up: buffers and the arena reach their peak size
  size_t bytes = 0;
  for (const CorpusFile* f : files) bytes += f->decompressed;
  const uint64_t newBefore = gNewCount.load();
  const uint64_t arenaBefore = reader.arena().heapAllocations();
  int64_t loads = 0;
  for (auto _ : state) {
    loadAll();
    loads += static_cast<int64_t>(files.size());
  }
  const uint64_t allocations = gNewCount.load() - newBefore + reader.arena().heapAllocations() - arenaBefore;
  state.SetItemsProcessed(loads);  // replays per second
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["allocs/load"] = loads ? static_cast<double>(allocations) / static_cast<double>(loads) : 0;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_CorpusFullLoad(benchmark::State& s) { Run(s, Mode::kFull, false); }
void BM_CorpusQuickLoad(benchmark::State& s) { Run(s, Mode::kQuick, false); }
void BM_CorpusInflateOnly(benchmark::State& s) { Run(s, Mode::kInflate, false); }
void BM_MedianFullLoad(benchmark::State& s) { Run(s, Mode::kFull, true); }
void BM_MedianQuickLoad(benchmark::State& s) { Run(s, Mode::kQuick, true); }
void BM_MedianInflateOnly(benchmark::State& s) { Run(s, Mode::kInflate, true); }

BENCHMARK(BM_CorpusFullLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusQuickLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusInflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianFullLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MedianQuickLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MedianInflateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
