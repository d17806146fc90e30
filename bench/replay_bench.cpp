// Loading the replays of the shared test data: full load, quick load and inflate-only (header and
// blocks, nothing parsed), over the whole corpus and for its median replay, with the ISA-L and
// the zlib inflater, on one thread and on two (each with its own reader, taking the next file).
// Reports replays per second, MB/s of decompressed data and heap allocations per load after a
// warm-up load.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <thread>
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

// One worker: its own reader and Replay, taking files until none is left.
struct Worker {
  explicit Worker(InflateBackend backend) : reader(backend), replay(std::make_unique<Replay>()) {}
  ReplayReader reader;
  std::unique_ptr<Replay> replay;
};

void Run(benchmark::State& state, Mode mode, bool medianOnly, InflateBackend backend, int threads) {
  std::vector<const CorpusFile*> files;
  if (medianOnly)
    files.push_back(&Median());
  else
    for (const auto& f : Corpus()) files.push_back(&f);
  if (files.empty()) {
    state.SkipWithError("no replays in the shared test data");
    return;
  }
  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < threads; ++i) workers.push_back(std::make_unique<Worker>(backend));
  ReplayLoadOptions options;
  options.quick = mode == Mode::kQuick;
  auto work = [&](Worker& w, std::atomic<size_t>& next) {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < files.size();) {
      w.replay->reset();
      bool ok = mode == Mode::kInflate ? w.reader.inflate(*w.replay, files[i]->bytes)
                                       : w.reader.load(*w.replay, files[i]->bytes, options);
      benchmark::DoNotOptimize(ok);
    }
  };
  auto loadAll = [&] {
    std::atomic<size_t> next{0};
    if (threads == 1) return work(*workers[0], next);
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work, std::ref(*workers[i]), std::ref(next));
    work(*workers[0], next);
    for (auto& t : pool) t.join();
  };
  // Warm-up: buffers reach their peak size. With two workers each must have seen every file.
  for (auto& w : workers) {
    std::atomic<size_t> next{0};
    work(*w, next);
  }
  size_t bytes = 0;
  for (const CorpusFile* f : files) bytes += f->decompressed;
  const uint64_t newBefore = gNewCount.load();
  int64_t loads = 0;
  for (auto _ : state) {
    loadAll();
    loads += static_cast<int64_t>(files.size());
  }
  const uint64_t allocations = gNewCount.load() - newBefore;
  uint64_t fallbacks = 0;
  for (auto& w : workers) fallbacks += w->reader.inflater().zlibFallbacks();
  state.SetItemsProcessed(loads);  // replays per second
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  // With two threads the count would include std::thread's own state; one thread shows the engine's.
  if (threads == 1)
    state.counters["allocs/load"] = loads ? static_cast<double>(allocations) / static_cast<double>(loads) : 0;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["zlibFallbacks"] = static_cast<double>(fallbacks);
}

// args: backend (0 ISA-L, 1 zlib), threads
void ApplyArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"zlib", "threads"})->Args({0, 1})->Args({1, 1})->Args({0, 2})->Args({1, 2})->UseRealTime();
}
InflateBackend BackendArg(const benchmark::State& s) {
  return s.range(0) ? InflateBackend::kZlib : InflateBackend::kIsal;
}
int ThreadsArg(const benchmark::State& s) { return static_cast<int>(s.range(1)); }

void BM_CorpusFullLoad(benchmark::State& s) { Run(s, Mode::kFull, false, BackendArg(s), ThreadsArg(s)); }
void BM_CorpusQuickLoad(benchmark::State& s) { Run(s, Mode::kQuick, false, BackendArg(s), ThreadsArg(s)); }
void BM_CorpusInflateOnly(benchmark::State& s) { Run(s, Mode::kInflate, false, BackendArg(s), ThreadsArg(s)); }
void BM_MedianFullLoad(benchmark::State& s) { Run(s, Mode::kFull, true, BackendArg(s), 1); }
void BM_MedianQuickLoad(benchmark::State& s) { Run(s, Mode::kQuick, true, BackendArg(s), 1); }
void BM_MedianInflateOnly(benchmark::State& s) { Run(s, Mode::kInflate, true, BackendArg(s), 1); }

BENCHMARK(BM_CorpusFullLoad)->Apply(ApplyArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusQuickLoad)->Apply(ApplyArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusInflateOnly)->Apply(ApplyArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianFullLoad)->ArgNames({"zlib", "threads"})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MedianQuickLoad)->ArgNames({"zlib", "threads"})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MedianInflateOnly)
    ->ArgNames({"zlib", "threads"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
