// DotA data tables: reading a version's data file, and asking the store for a version it has
// already loaded (what every replay after the first of that version costs).

#include <benchmark/benchmark.h>

#include "analysis/dota_data_store.h"
#include "gamedata/file_source.h"
#include "support/dota_fixtures.h"

namespace {

std::string FixtureText() {
  std::vector<uint8_t> bytes;
  vantor::ReadWholeFile(vantor::test::DotaFixtureResources() / "dota" / "6.84.txt", bytes);
  return std::string(bytes.begin(), bytes.end());
}

void BM_DotaDataParse(benchmark::State& state) {
  const std::string text = FixtureText();
  for (auto _ : state) {
    vantor::DotaData data = vantor::DotaData::Parse(text);
    benchmark::DoNotOptimize(data.heroes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DotaDataParse);

void BM_DotaDataStoreCachedVersion(benchmark::State& state) {
  vantor::MemoryResourceArchive archive;
  vantor::test::FillArchiveFromFolder(archive, vantor::test::DotaFixtureResources());
  vantor::DotaDataStore store(archive);
  if (vantor::Result<void> common = store.LoadCommonData(); !common)
    state.SkipWithError(common.error().message().c_str());
  vantor::DataSettings settings;
  for (auto _ : state) {
    auto data = store.EnsureVersionData(vantor::MakeVersion(6, 84), "", settings, nullptr, nullptr);
    benchmark::DoNotOptimize(data ? data->get() : nullptr);
  }
  state.counters["fileReads"] = archive.readCount("dota\\6.84.txt");
}
BENCHMARK(BM_DotaDataStoreCachedVersion);

}  // namespace
