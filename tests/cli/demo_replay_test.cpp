// The bundled demo game (./run.sh shows it): a 6.60b game whose data ship with the program, so
// "info" shows the whole DotA analysis from the resources.mpq beside vantor-cli, with no warning.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/cli_runner.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

TEST(DemoReplay, FullDotaAnalysisFromTheShippedTables) {
  const fs::path demo = test::DemoReplay();
  if (!test::CliAvailable()) GTEST_SKIP() << "VANTOR_CLI not set";
  ASSERT_TRUE(fs::exists(demo)) << demo << ": the build makes the demo replay";
  // An empty data folder: only the program's own resources.mpq can hold the tables.
  const fs::path home = test::MakeTempDir("demo_home");
  setenv("VANTOR_HOME", home.c_str(), 1);
  test::CliResult text = test::RunCli("info --chat " + test::ShellQuote(demo.string()));
  test::CliResult json = test::RunCli("info --json " + test::ShellQuote(demo.string()));
  unsetenv("VANTOR_HOME");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_NE(text.out.find("DotA 6.60b (version from the map path, 324 of 324 learn and buy clicks known, 100%), mode -cm"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("DotA winner: The Sentinel (reported by the map)"), std::string::npos);
  for (const char* event : {"has banned", "has picked", "was killed by", "tower was destroyed",
                            "barracks were destroyed", "rune", "Roshan has been slain", "Aegis of the Immortal"})
    EXPECT_NE(text.out.find(event), std::string::npos) << event;

  ASSERT_EQ(json.status, 0) << json.err;
  auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["dotaVersion"], "6.60b");
  std::set<std::string> heroes;
  int kills = 0, deaths = 0;
  for (const auto& p : j["players"]) {
    ASSERT_TRUE(p["hero"].is_object()) << p["name"];
    heroes.insert(p["hero"]["name"].get<std::string>());
    EXPECT_GE(p["skills"].size(), 18u) << p["name"];
    for (const auto& s : p["skills"]) EXPECT_TRUE(s["name"].is_string()) << p["name"];
    EXPECT_GE(p["items"].size(), 5u) << p["name"];
    EXPECT_TRUE(p["finalInventory"][0].is_string()) << p["name"];
    EXPECT_TRUE(p["lane"] >= 1 && p["lane"] <= 3) << p["name"];  // top, middle or bottom
    kills += p["kills"].get<int>();
    deaths += p["deaths"].get<int>();
  }
  EXPECT_EQ(heroes.size(), 10u);
  EXPECT_EQ(kills, deaths);
  EXPECT_GT(kills, 20);
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// ./run.sh opens the demo in the desktop program, whose library is then the demo's folder: it
// holds the demo replays and nothing of the build.
TEST(DemoReplay, HasAFolderOfItsOwn) {
  const fs::path demo = test::DemoReplay();
  ASSERT_TRUE(fs::exists(demo)) << demo << ": the build makes the demo replay";
  for (const auto& entry : fs::directory_iterator(demo.parent_path())) {
    EXPECT_TRUE(entry.is_regular_file() && entry.path().extension() == ".w3g") << entry.path();
  }
}

}  // namespace
}  // namespace vantor
