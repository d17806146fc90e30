// Loading a DotA map's object data (units, items, abilities) on top of the game's tables.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "gamedata/layered_file_source.h"
#include "gamedata/objdata/object_data.h"
#include "support/objmod_builder.h"
#include "support/test_paths.h"

namespace {

using namespace vantor;

std::filesystem::path GameData(const char* name) { return test::TestDataDir() / "gamedata" / name; }

// The folder's files held in memory, so that the benchmark measures parsing rather than the disk.
test::MemoryFileSource InMemory(const std::filesystem::path& dir) {
  test::MemoryFileSource memory;
  DirectoryFileSource folder(dir);
  std::vector<uint8_t> data;
  for (const auto& name : folder.listFiles())
    if (folder.readFile(name, data)) memory.add(name, std::move(data));
  return memory;
}

constexpr uint32_t kFlags = kObjUnits | kObjItems | kObjAbilities;

void BM_LoadObjectData_Dota688f(benchmark::State& state) {
  if (!std::filesystem::exists(GameData("dota-6.88f-ai"))) {
    state.SkipWithError("no test data");
    return;
  }
  test::MemoryFileSource game = InMemory(GameData("war3-1.27.1"));
  test::MemoryFileSource map = InMemory(GameData("dota-6.88f-ai"));
  int objects = 0;
  for (auto _ : state) {
    ObjectDataSet set = LoadObjectData(game, map, kFlags);
    objects = set.table(ObjectDataKind::Units)->count() + set.table(ObjectDataKind::Items)->count() +
              set.table(ObjectDataKind::Abilities)->count();
    benchmark::DoNotOptimize(objects);
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_LoadObjectData_Dota688f)->Unit(benchmark::kMillisecond);

// The same read from the folders on disk (file lookups and reads included).
void BM_LoadObjectData_Dota688f_Folders(benchmark::State& state) {
  if (!std::filesystem::exists(GameData("dota-6.88f-ai"))) {
    state.SkipWithError("no test data");
    return;
  }
  DirectoryFileSource game(GameData("war3-1.27.1"));
  DirectoryFileSource map(GameData("dota-6.88f-ai"));
  for (auto _ : state) {
    ObjectDataSet set = LoadObjectData(game, map, kFlags);
    benchmark::DoNotOptimize(set.table(ObjectDataKind::Units)->count());
  }
}
BENCHMARK(BM_LoadObjectData_Dota688f_Folders)->Unit(benchmark::kMillisecond);

}  // namespace
