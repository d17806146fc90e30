// MPQ library speed: reading every file of the largest real map (MB/s of decoded output), and
// compacting a 20 MB archive with 30% dead space.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "mpq/mpq.h"
#include "gamedata/mpq_file_source.h"
#include "support/mpq_builder.h"
#include "support/test_paths.h"

namespace {

using namespace vantor;
namespace fs = std::filesystem;

// One benchmark walks the hash table of an archive and reads each used slot, taking the largest
// map found or, without one, a generated archive. The other builds a model archive with deleted
// files once, then compacts a new copy of it in every round. In both, the library object is
// declared before the archive opened with it and outlives it.
fs::path LargestMap() {
  fs::path best;
  uintmax_t bestSize = 0;
  for (const char* sub : {"maps/dota", "maps/other"}) {
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(test::TestDataDir() / sub, ec))
      if (e.is_regular_file() && e.file_size() > bestSize) {
        bestSize = e.file_size();
        best = e.path();
      }
  }
  return best;
}

// A stand-in when no map is there: 1000 files, 5 MB, written by the library itself.
fs::path GeneratedArchive() {
  fs::path p = test::MakeTempDir("mpq_bench_read") / "generated.mpq";
  MpqLibrary lib;
  MpqInit(lib);
  // The handle closes the archive when the function returns, before the caller opens the same path
  // for reading.
  MpqArchiveHandle a(MpqOpenArchive(lib, p, kMpqCreateAlways));
  for (int i = 0; i < 1000; ++i) {
    MpqFile* f = MpqOpenFile(a.get(), "file" + std::to_string(i), kMpqWriteNew);
    MpqWrite(f, test::TestBytes(5000, static_cast<uint32_t>(i), i % 3 != 0));
    MpqCloseFile(f);
  }
  MpqWriteListfile(a.get());
  return p;
}

void BM_MpqReadEveryFileOfLargestMap(benchmark::State& state) {
  fs::path path = LargestMap();
  if (path.empty()) path = GeneratedArchive();
  MpqLibrary lib;
  MpqInit(lib);
  MpqArchiveHandle archive(MpqOpenArchive(lib, path, kMpqOpenExisting));
  if (!archive) {
    state.SkipWithError("cannot open the archive");
    return;
  }
  // The lookup results are dropped, and the lookups run before the loop, so their cost stays out
  // of the timing.
  for (const std::string& name : KnownGameFileNames()) MpqFindFile(archive.get(), name);
  std::vector<uint8_t> data;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (uint32_t slot = 0; slot < MpqHashTableSize(archive.get()); ++slot) {
      if (!MpqEntryInUse(archive.get(), slot)) continue;
      MpqFileHandle file(MpqOpenFileBySlot(archive.get(), slot));
      // A file that does not open or read adds no bytes, though the attempt is still timed.
      if (file && MpqReadAll(file.get(), data)) bytes += static_cast<int64_t>(data.size());
      benchmark::DoNotOptimize(data.data());
    }
  }
  // The sum already covers all rounds, so it is not multiplied by the iteration count.
  state.SetBytesProcessed(bytes);
  state.SetLabel(path.filename().string());
}
BENCHMARK(BM_MpqReadEveryFileOfLargestMap)->Unit(benchmark::kMillisecond);

void BM_MpqCompact20MBWith30PercentDeadSpace(benchmark::State& state) {
  fs::path dir = test::MakeTempDir("mpq_bench_compact");
  fs::path model = dir / "model.mpq";
  {
    // This inner scope closes the model archive before the timed loop starts copying its file.
    MpqLibrary lib;
    MpqInit(lib);
    MpqArchiveHandle a(MpqOpenArchive(lib, model, kMpqCreateAlways));
    // 200 files of 100 KB (half of them incompressible), then 30% deleted.
    for (int i = 0; i < 200; ++i) {
      MpqFile* f = MpqOpenFile(a.get(), "data\\f" + std::to_string(i), kMpqWriteNew);
      MpqWrite(f, test::TestBytes(100000, static_cast<uint32_t>(i), false));
      MpqCloseFile(f);
    }
    // The starts 0, 10, up to 190 make 20 groups of three neighbours (f0, f1, f2, then f10, f11,
    // f12), so 60 of the 200 files go.
    for (int i = 0; i < 200; i += 10)
      for (int k = 0; k < 3; ++k) MpqDeleteFile(a.get(), "data\\f" + std::to_string(i + k));
  }
  fs::path work = dir / "work.mpq";
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Compaction rewrites the work file, so without a new copy the second round would find no dead
    // space left to remove.
    fs::copy_file(model, work, fs::copy_options::overwrite_existing);
    MpqLibrary lib;
    MpqInit(lib);
    MpqArchive* a = MpqOpenArchive(lib, work, kMpqOpenOrCreate);
    // Taken before compaction, so the rate refers to the size of the archive with its dead space.
    bytes += static_cast<int64_t>(fs::file_size(work));
    state.ResumeTiming();
    if (MpqCompactArchive(a) != 0) state.SkipWithError("compaction failed");
    state.PauseTiming();
    MpqCloseArchive(a);
    // The benchmark loop stops the timer itself after the last round and expects it to be running,
    // so it is resumed even though nothing else is measured.
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(model)) / 1e6;
  // The work file is still the compacted result of the last round, while the model keeps its full
  // size.
  state.counters["after_MB"] = static_cast<double>(fs::file_size(work)) / 1e6;
}
BENCHMARK(BM_MpqCompact20MBWith30PercentDeadSpace)->Unit(benchmark::kMillisecond);

}  // namespace
