#pragma once
// The seed inputs of the replay and MPQ fuzz targets, made by the test builders: a few ordinary
// files of each kind and the shapes of size-driven faults (small files that declare large
// sizes). tools/make_fuzz_seeds writes them into fuzz/seeds/; the MPQ target also writes the
// archives into an empty corpus folder.

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::test {

struct SeedFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<SeedFile> ReplayFuzzSeeds();
std::vector<SeedFile> MpqFuzzSeeds();

}  // namespace vantor::test
