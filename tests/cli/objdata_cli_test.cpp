// vantor-cli objdata on the real game data folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_runner.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

// Queries object data through the objdata command, from a map folder or a map archive combined
// with a folder of base game data. The fixture supplies both folder paths and skips the tests when
// either is missing. The tests check one field, a whole object as JSON, an archive as the source,
// and the errors.
test::CliResult RunCli(const std::string& args) { return test::RunCli(args, true); }

class ObjdataCli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
    game_ = (test::TestDataDir() / "gamedata" / "war3-1.27.1").string();
    map_ = (test::TestDataDir() / "gamedata" / "dota-6.84-ai").string();
    if (!std::filesystem::exists(game_) || !std::filesystem::exists(map_)) GTEST_SKIP() << "no game data";
  }
  std::string game_, map_;
};

TEST_F(ObjdataCli, OneField) {
  test::CliResult run = RunCli("objdata '" + map_ + "' --war3 '" + game_ + "' --kind units --id Hjai --field heroAbilList");
  EXPECT_EQ(run.status, 0) << run.out;
  // The whole output is compared, so a single field must come out bare, with no label and just one
  // line end.
  EXPECT_EQ(run.out, "Aamk,A1E9,A04C,AHab,A03R\n");
}

TEST_F(ObjdataCli, ObjectAsJson) {
  test::CliResult run = RunCli("objdata '" + map_ + "' --war3 '" + game_ + "' --kind items --id I02O --json");
  ASSERT_EQ(run.status, 0) << run.out;
  auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["items"]["id"], "I02O");
  // Field values are strings in the JSON, even when they hold a number.
  EXPECT_EQ(json["items"]["fields"]["goldcost"], "400");
  EXPECT_TRUE(json["issues"].empty());
}

TEST_F(ObjdataCli, MapArchive) {
  auto mapPath = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.60b.w3x";
  // Skips this test alone, as the others do not need the map archive.
  if (!std::filesystem::exists(mapPath)) GTEST_SKIP() << "no map";
  test::CliResult run =
      RunCli("objdata '" + mapPath.string() + "' --war3 '" + game_ + "' --kind abilities --id AEev --field DataA5");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "0.45\n");
}

TEST_F(ObjdataCli, Failures) {
  // The table is local to the test because its arguments are built from the fixture's paths. It
  // tells apart a file that exists but is no map from a path where nothing exists.
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"objdata '" + map_ + "' --kind heroes", "unknown kind 'heroes'"},
      {"objdata '" + map_ + "' --war3 '" + game_ + "' --kind units --id Zzzz", "no object 'Zzzz'"},
      {"objdata '" + (test::TestDataDir() / "gamedata" / "dota-6.84-ai" / "war3mapMisc.txt").string() + "'",
       "cannot open the map"},
      {"objdata /nonexistent/folder", "no map at /nonexistent/folder"},
      {"objdata", "usage:"},
  };
  for (const auto& c : cases) {
    test::CliResult run = RunCli(c.args);
    EXPECT_NE(run.status, 0) << c.args;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << ": " << run.out;
  }
}

}  // namespace
}  // namespace vantor
