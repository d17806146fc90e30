#pragma once
// Where tests find the shared real data and the source tree.

#include <filesystem>
#include <string>

namespace vantor::test {

// The shared test data folder (replays, maps, game data, images); VANTOR_TESTDATA overrides.
std::filesystem::path TestDataDir();
// The demo replay the build makes (build/<dir>/demo/demo.w3g); VANTOR_DEMO overrides.
std::filesystem::path DemoReplay();
// A fresh empty folder under the system temporary folder, unique to this test process.
std::filesystem::path MakeTempDir(const std::string& name);

}  // namespace vantor::test
