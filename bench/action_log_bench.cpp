// The action log and the cutter on the largest replay of the shared test data: reading the file
// into text lines (lines per second), and a cut of all chat and pings followed by writing the
// new file (the replay is loaded once outside the timing and its data restored each round).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "replay/action_text.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Both benchmarks share one static byte vector, filled on first use from the biggest .w3g file, by
// size on disk, in the classic and dota folders. One passes those bytes to the log reader in every
// round and adds up the lines. The other loads them into a Replay once, keeps copies of the data
// and header, and puts these back before each cut. If no replay is found the vector stays empty,
// and both end with an error before timing anything.
fs::path LargestReplay() {
  fs::path best;
  // Starting at 0 with a strict comparison means an empty file is never picked, and of two equally
  // large files the first one met stays.
  uintmax_t size = 0;
  for (const char* folder : {"classic", "dota"}) {
    auto dir = test::TestDataDir() / "replays" / folder;
    // The directory iterator below throws on a folder that does not exist, so an absent folder has
    // to be skipped first.
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".w3g" && e.file_size() > size) {
        size = e.file_size();
        best = e.path();
      }
  }
  return best;
}

const std::vector<uint8_t>& LargestBytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out;
    ReplayReader reader;
    fs::path path = LargestReplay();
    if (!path.empty()) reader.readFile(path, out);
    return out;
  }();
  return bytes;
}

void BM_ActionLogLargestReplay(benchmark::State& state) {
  const auto& bytes = LargestBytes();
  if (bytes.empty()) {
    state.SkipWithError("no replays in the test data");
    return;
  }
  ActionLogReader reader;
  ActionLog log;
  size_t lines = 0;
  for (auto _ : state) {
    if (!reader.read(bytes, nullptr, log)) {
      state.SkipWithError("the replay does not read");
      return;
    }
    // Summed over all rounds for the rate: 3 rounds of 1000 lines give 3000, while the counter
    // "lines" shows the 1000 of the last log.
    lines += log.lines.size();
    benchmark::DoNotOptimize(log.lines.data());
  }
  state.counters["lines"] = static_cast<double>(log.lines.size());
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ActionLogLargestReplay)->Unit(benchmark::kMillisecond);

void BM_CutAndWriteLargestReplay(benchmark::State& state) {
  const auto& bytes = LargestBytes();
  if (bytes.empty()) {
    state.SkipWithError("no replays in the test data");
    return;
  }
  auto replay = std::make_unique<Replay>();
  ReplayReader reader;
  if (!reader.load(*replay, bytes, {})) {
    state.SkipWithError("the replay does not load");
    return;
  }
  // Copied before the first cut, and only up to the length in use.
  const std::vector<uint8_t> data(replay->data.bytes.get(), replay->data.bytes.get() + replay->data.length);
  const ReplayHeader header = replay->header;
  std::vector<uint8_t> out;
  for (auto _ : state) {
    state.PauseTiming();
    // This writes into the buffer the replay already has, so that buffer must still hold at least
    // the loaded length after a cut and a write.
    std::memcpy(replay->data.bytes.get(), data.data(), data.size());
    replay->data.length = data.size();
    replay->header = header;
    state.ResumeTiming();
    CutResult result = replay->cutStream({}, true, false, true, false);
    benchmark::DoNotOptimize(result.pingsRemoved);
    if (!replay->writeReplay(out)) {
      state.SkipWithError("write failed");
      return;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_CutAndWriteLargestReplay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
