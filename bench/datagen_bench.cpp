// A full data generation run on a real DotA map: open the map archive, read its object data on
// top of the game's tables, build the tables and write the data file into a memory archive.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "analysis/dota_data_store.h"
#include "gamedata/resource_archive.h"
#include "analysis/datagen/datagen.h"
#include "support/test_paths.h"

namespace {

using namespace vantor;

void BM_GenerateVersionData_660b(benchmark::State& state) {
  const std::filesystem::path map = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.60b.w3x";
  const std::filesystem::path war3 = test::TestDataDir() / "gamedata" / "war3-1.27.1";
  if (!std::filesystem::exists(map)) {
    state.SkipWithError("no test data");
    return;
  }
  MemoryResourceArchive archive;
  archive.writeText(kCommonDataFileName, DefaultCommonDataText());
  DotaDataStore store(archive);
  if (Result<void> common = store.LoadCommonData(); !common) state.SkipWithError(common.error().message().c_str());
  GenerateOptions options;
  options.war3Folder = war3;
  DataGenReport report;
  for (auto _ : state) {
    report = DataGenReport();
    Result<void> generated = GenerateVersionData("dota\\6.60.txt", map, store, options, &report);
    const bool ok = generated.ok();
    if (!ok) state.SkipWithError(generated.error().message().c_str());
    benchmark::DoNotOptimize(ok);
  }
  state.counters["heroes"] = report.heroes;
  state.counters["items"] = report.items;
  state.counters["recipes"] = report.recipes;
}
BENCHMARK(BM_GenerateVersionData_660b)->Unit(benchmark::kMillisecond);

}  // namespace
