// vantor-cli info on DotA games: the DotA section of the JSON and text output, the events
// rendered as plain text, and the DotA options.

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "gamedata/mpq_resource_archive.h"
#include "core/object_id.h"
#include "support/cli_runner.h"
#include "support/dota_fixtures.h"
#include "support/dota_game.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

test::CliResult RunCli(const std::string& args) { return test::RunCli(args, true); }

class InfoDota : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
    dir_ = test::MakeTempDir("info_dota");
    test::DotaGame game;
    auto& b = game.builder();
    game.command(2000, 1, "-apsd")
        .at(100000, 1, b.subgroup(TextToObjectId("HW01")))
        .at(101000, 1, b.ability(TextToObjectId("AW01")))
        .at(102000, 1, b.ability(TextToObjectId("I003")))
        .store(300000, "Data", "Hero7", 1)
        .store(300100, "Data", "Assist2", 7)
        .store(310000, "Data", "RuneStore3", 1)
        .store(320000, "Data", "Tower011", 7)
        .store(1000000, "1", "1", 9)
        .store(1000000, "1", "6", 321)
        .store(1000000, "1", "9", static_cast<int32_t>(TextToObjectId("HW01")))
        .store(1000000, "1", "80", static_cast<int32_t>(TextToObjectId("I005")))
        .store(1000000, "Global", "Winner", 1);
    file_ = dir_ / "dota.w3g";
    ASSERT_TRUE(game.until(1010000).builder().writeFile(file_));
    data_ = test::ShellQuote(test::DotaFixtureResources());
  }
  std::filesystem::path dir_, file_;
  std::string data_;
};

TEST_F(InfoDota, Json) {
  test::CliResult r = RunCli("info --json --events --timeline --data " + data_ + " " + test::ShellQuote(file_));
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["isDota"], true);
  EXPECT_EQ(j["dotaVersion"], "6.84");
  EXPECT_EQ(j["gameModeText"], "-apsd");
  EXPECT_EQ(j["mapWinner"], 1);
  EXPECT_TRUE(j.contains("sentinelScore"));
  EXPECT_TRUE(j.contains("scourgeScore"));
  const auto& p1 = j["players"][0];
  ASSERT_EQ(p1["id"], 1);
  EXPECT_EQ(p1["hero"]["name"], "Storm Walker");
  EXPECT_EQ(p1["hero"]["properName"], "Ka Dun");
  EXPECT_EQ(p1["hero"]["shortName"], "Ka");
  EXPECT_EQ(p1["hero"]["heroNumber"], 1);
  EXPECT_EQ(p1["kills"], 9);
  EXPECT_EQ(p1["gold"], 321);
  EXPECT_EQ(p1["finalInventory"][0], "Bracer");
  EXPECT_TRUE(p1["finalInventory"][1].is_null());
  for (const char* key : {"level", "deaths", "assists", "creepKills", "creepDenies", "neutralKills", "buildCost", "lane",
                          "skills", "rejectedSkills", "items", "timeline"})
    EXPECT_TRUE(p1.contains(key)) << key;
  EXPECT_EQ(j["players"][1]["assists"], 1);
  std::vector<std::string> texts;
  for (const auto& e : j["events"]) texts.push_back(e["text"]);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "P7 (0-1) was killed by P1 (1-0)."), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "P1 has bottled the Double Damage rune"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Sentinel middle level 1 tower was destroyed by P7 (0-1)."),
            texts.end());
}

TEST_F(InfoDota, Text) {
  test::CliResult r = RunCli("info --events --data " + data_ + " " + test::ShellQuote(file_));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("DotA 6.84, mode -apsd"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("DotA winner: The Sentinel (reported by the map)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("P1: Storm Walker (Ka Dun)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Inventory: Bracer, -"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("P7 (0-1) was killed by P1 (1-0)."), std::string::npos) << r.out;
}

TEST_F(InfoDota, Options) {
  // No data for the version: the game is shown without the DotA analysis, with the reason.
  test::CliResult none = RunCli("info --json " + test::ShellQuote(file_) + " --data " + test::ShellQuote(dir_));
  EXPECT_EQ(none.status, 0) << none.out;
  EXPECT_NE(none.out.find("No data for DotA 6.84"), std::string::npos) << none.out;
  EXPECT_NE(none.out.find("\"isDota\":false"), std::string::npos) << none.out;
  EXPECT_NE(none.out.find("\"dotaError\""), std::string::npos) << none.out;
  // Copy from the closest version (6.83 is in the fixtures) when told so.
  test::CliResult copy = RunCli("info --dota 6.85 --data-mode copy --data " + data_ + " " + test::ShellQuote(file_));
  EXPECT_EQ(copy.status, 0) << copy.out;
  EXPECT_NE(copy.out.find("DotA 6.85"), std::string::npos) << copy.out;
  // Building data from a map is not available yet: the game is shown with the reason.
  test::CliResult map = RunCli("info --dota 6.85 --data-mode map --map x.w3x --data " + data_ + " " + test::ShellQuote(file_));
  EXPECT_NE(map.out.find("building data from a map is not available; shown without the DotA analysis"),
            std::string::npos) << map.out;
  for (const char* bad : {"--data-mode sometimes", "--dota 6.8", "--data /nonexistent/folder"}) {
    test::CliResult r = RunCli(std::string("info ") + bad + " " + test::ShellQuote(file_));
    EXPECT_NE(r.status, 0) << bad;
    EXPECT_NE(r.out.find("vantor-cli:"), std::string::npos) << r.out;
  }
}

TEST_F(InfoDota, DataFromAnArchive) {
  auto path = dir_ / "resources.mpq";
  {
    std::string error;
    auto archive = MpqResourceArchive::Open(path, true, &error);
    ASSERT_TRUE(archive) << error;
    ASSERT_TRUE(test::FillArchiveFromFolder(*archive, test::DotaFixtureResources()));
  }
  test::CliResult r = RunCli("info --json --data " + test::ShellQuote(path) + " " + test::ShellQuote(file_));
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["players"][0]["hero"]["name"], "Storm Walker");
  // The default place is resources.mpq in the data folder ($VANTOR_HOME).
  setenv("VANTOR_HOME", dir_.c_str(), 1);
  test::CliResult home = RunCli("info --json " + test::ShellQuote(file_));
  unsetenv("VANTOR_HOME");
  EXPECT_NE(home.out.find("\"Storm Walker\""), std::string::npos) << home.out;
  test::CliResult notArchive = RunCli("info --data " + test::ShellQuote(file_) + " " + test::ShellQuote(file_));
  EXPECT_NE(notArchive.status, 0);
}

TEST(InfoDotaReal, RenamedMapWithVersion) {
  if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
  auto file = test::TestDataDir() / "replays" / "dota" / "zhangbo2008_DOTAexitingReplay____89a776e.w3g";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "test data missing";
  test::CliResult r = RunCli("info --json --dota 6.84 --data " + test::ShellQuote(test::DotaFixtureResources()) + " " + test::ShellQuote(file));
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["isDota"], true);
  EXPECT_EQ(j["gameModeText"], "-sd");
  EXPECT_EQ(j["players"].size(), 10u);
}

}  // namespace
}  // namespace vantor
