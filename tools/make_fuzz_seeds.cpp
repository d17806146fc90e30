// Writes the seed inputs of the replay and MPQ fuzz targets (made by the test builders) into
// FOLDER/replay_load and FOLDER/mpq_read. The repository keeps its output in fuzz/seeds:
//   build/release/tools/make_fuzz_seeds fuzz/seeds

#include <cstdio>
#include <filesystem>

#include "support/fuzz_seeds.h"
#include "support/mpq_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  using namespace vantor::test;
  const fs::path root = argv[1];
  for (const auto& [target, seeds] :
       {std::pair{"replay_load", ReplayFuzzSeeds()}, std::pair{"mpq_read", MpqFuzzSeeds()}}) {
    fs::create_directories(root / target);
    for (const SeedFile& seed : seeds) WriteBytes((root / target / seed.name).string(), seed.bytes);
  }
  return 0;
}
