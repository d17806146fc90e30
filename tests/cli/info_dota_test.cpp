// vantor-cli info on DotA games: the DotA section of the JSON and text output, the events
// rendered as plain text, and the DotA options.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/object_id.h"
#include "gamedata/mpq_resource_archive.h"
#include "support/cli_runner.h"
#include "support/dota_fixtures.h"
#include "support/dota_game.h"
#include "support/result_text.h"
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
        .store(5000, "Data", "Pool1", 1)
        .store(5000, "Data", "Pool2", 2)
        .store(5000, "Data", "Pool3", 3)
        .store(6000, "Data", "Ban7", 3)
        .store(7000, "Data", "Ban1", 2)
        .store(8000, "Data", "Pick7", 2)
        .store(9000, "Data", "Pick1", 1)
        .store(90000, "Data", "GameStart", 1)
        .at(100000, 1, b.subgroup(TextToObjectId("HW01")))
        .at(101000, 1, b.ability(TextToObjectId("AW01")))
        .at(102000, 1, b.ability(TextToObjectId("I003")))
        .at(200000, 1, b.targetOrder(0x000D0003, 100, 100))
        .at(200500, 1, b.targetOrder(0x000D0003, 200, 200))
        .at(201000, 1, b.assignGroup(0, 1))
        .at(202000, 1, b.selectGroup(0))
        .at(203000, 1, b.selectGroup(0))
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
  EXPECT_EQ(j["dotaVersionSource"], "mapPath");
  // The fit of the tables: the game's two learn and buy clicks, both known.
  EXPECT_EQ(j["dotaVersionFit"], nlohmann::json::parse(R"({"known":2,"seen":2,"share":1.0})"));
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
  // The setting "chatAssists" (on by default) names the assisting heroes.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "P7 (0-1) was killed by P1 (1-0). Assist: P2"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "P1 has bottled the Double Damage rune"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Sentinel middle level 1 tower was destroyed by P7 (0-1)."),
            texts.end());
}

// What the engine works out beyond the figures above: the values of one game, pinned.
TEST_F(InfoDota, DerivedFacts) {
  test::CliResult r = RunCli("info --json --data " + data_ + " " + test::ShellQuote(file_));
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["gameStartTime"], 90000);
  EXPECT_EQ(j["creepSpawnTime"], 90000);
  EXPECT_EQ(j["mapEndTime"], 1000000);
  EXPECT_EQ(j["winnerSource"], "map");
  EXPECT_EQ(j["statsFromMap"], true);
  EXPECT_EQ(j["inventoryFromMap"], true);
  const auto& draft = j["draft"];
  EXPECT_EQ(draft["pool"], nlohmann::json({"Storm Walker", "Iron Guard", "Moonblade"}));
  EXPECT_EQ(draft["firstSide"], 1);  // the Scourge banned first
  EXPECT_EQ(draft["bans"], nlohmann::json::parse(R"([{"side":1,"hero":"Moonblade"},{"side":0,"hero":"Iron Guard"}])"));
  EXPECT_EQ(draft["picks"], nlohmann::json::parse(R"([{"side":1,"hero":"Iron Guard"},{"side":0,"hero":"Storm Walker"}])"));
  EXPECT_EQ(draft["captains"], nlohmann::json({1, 6}));
  // Tower011: the Sentinel's middle level 1 tower; the winner report brings down the Frozen Throne.
  EXPECT_EQ(j["buildingKills"], nlohmann::json::parse(R"([
      {"index":3,"side":0,"name":"Sentinel middle level 1 tower","time":320000},
      {"index":35,"side":1,"name":"Scourge Frozen Throne","time":1000000}])"));
  const auto& p1 = j["players"][0];
  const auto& p7 = j["players"][5];
  ASSERT_EQ(p7["name"], "P7");
  EXPECT_EQ(p7["deathTimes"], nlohmann::json({300000}));
  EXPECT_EQ(p7["reviveTimes"], nlohmann::json({304000}));
  EXPECT_EQ(p1["killMatrix"][0], nlohmann::json::parse(R"({"playerId":6,"kills":1,"deaths":0})"));
  EXPECT_EQ(p1["killMatrix"].size(), 5u);
  // The map reported kills, gold and assists but no creep figures: those are unknown.
  EXPECT_EQ(p1["kills"], 9);
  EXPECT_TRUE(p1["creepKills"].is_null());
  EXPECT_TRUE(p1["neutralKills"].is_null());
  const auto& categories = p1["actionCategories"];
  ASSERT_EQ(categories.size(), 10u);
  EXPECT_EQ(categories[0], nlohmann::json::parse(R"({"name":"Right click","count":2})"));
  EXPECT_EQ(categories[2]["count"], 2);
  EXPECT_EQ(categories[3]["count"], 1);
  EXPECT_EQ(p1["hotkeyGroups"][0], nlohmann::json::parse(R"({"group":1,"assigned":1,"selected":2})"));
  // 100 bins of 10 s over the game; the series stops at the bin of the last action (3:23: five
  // actions in 10 s are 30 per minute).
  ASSERT_TRUE(p1["apmSeries"].is_object());
  EXPECT_EQ(p1["apmSeries"]["binWidth"], 10000);
  EXPECT_EQ(p1["apmSeries"]["maxRate"], 30);
  ASSERT_EQ(p1["apmSeries"]["rates"].size(), 21u);
  EXPECT_EQ(p1["apmSeries"]["rates"][20], 30);
  // From the last group selection to the map's end report, which ends the game.
  EXPECT_EQ(p1["longestIdle"], nlohmann::json::parse(R"({"start":203000,"duration":797000})"));
  const auto& sentinel = j["teams"][0];
  EXPECT_EQ(sentinel["name"], "The Sentinel");
  EXPECT_EQ(sentinel["captain"], 1);
  EXPECT_EQ(sentinel["players"], nlohmann::json({1, 2, 3, 4, 5}));
  // A side's gold is what its players' purchases cost.
  int64_t sentinelCost = 0;
  for (const auto& p : j["players"])
    for (const auto& id : sentinel["players"])
      if (p["id"] == id) sentinelCost += p["buildCost"].get<int64_t>();
  EXPECT_GT(sentinelCost, 0);
  EXPECT_EQ(sentinel["gold"], sentinelCost);
}

TEST_F(InfoDota, Text) {
  test::CliResult r = RunCli("info --events --data " + data_ + " " + test::ShellQuote(file_));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("DotA 6.84 (version from the map path, 2 of 2 learn and buy clicks known, 100%), mode -apsd"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("DotA winner: The Sentinel (reported by the map)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("P1: Storm Walker (Ka Dun)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Inventory: Bracer, -"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("K/D/A 9/0/0, creeps ?/?/?, gold 321"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Buildings: 5:20 Sentinel middle level 1 tower"), std::string::npos) << r.out;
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
  // Building data from a map that is not there: the game is shown without the analysis, with the reason.
  test::CliResult map = RunCli("info --dota 6.85 --data-mode map --map x.w3x --data " + data_ + " " + test::ShellQuote(file_));
  EXPECT_NE(map.out.find("no map at x.w3x; shown without the DotA analysis"), std::string::npos) << map.out;
  for (const char* bad : {"--data-mode sometimes", "--dota 6.8", "--data /nonexistent/folder"}) {
    test::CliResult r = RunCli(std::string("info ") + bad + " " + test::ShellQuote(file_));
    EXPECT_NE(r.status, 0) << bad;
    EXPECT_NE(r.out.find("vantor-cli:"), std::string::npos) << r.out;
  }
}

// "dataMode" 2: the data are built from the map the replay names, looked up under the game folder
// of the settings ("warPath"), and used for the run without being written anywhere.
TEST_F(InfoDota, DataBuiltFromTheReplaysMap) {
  const auto realMap = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.41.w3x";
  if (!std::filesystem::exists(realMap)) GTEST_SKIP() << "test data missing";
  const auto gameData = test::TestDataDir() / "gamedata" / "war3-1.27.1";
  if (!std::filesystem::exists(gameData)) GTEST_SKIP() << "test data missing";
  // The game folder: the game's own tables (the map's modification files need their meta data)
  // and the map under the path the replay names.
  const auto war = dir_ / "war3";
  std::filesystem::create_directories(war / "maps" / "download");
  for (const auto& entry : std::filesystem::directory_iterator(gameData))
    std::filesystem::create_directory_symlink(entry.path(), war / entry.path().filename());
  std::filesystem::copy_file(realMap, war / "maps" / "download" / "dota allstars v6.84.w3x");
  const auto home = dir_ / "home";
  test::CliResult set = RunCli("config --data-dir " + test::ShellQuote(home) + " set warPath " + test::ShellQuote(war));
  ASSERT_EQ(set.status, 0) << set.out;
  // A copy of the fixture tables, so that a write would show.
  const auto resources = dir_ / "resources";
  std::filesystem::copy(test::DotaFixtureResources(), resources, std::filesystem::copy_options::recursive);

  test::CliResult r = RunCli("info --json --dota 6.85 --data-mode map --data-dir " + test::ShellQuote(home) + " --data " +
                             test::ShellQuote(resources) + " " + test::ShellQuote(file_));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("shown without the DotA analysis"), std::string::npos) << r.out;
  auto j = nlohmann::json::parse(r.out.substr(r.out.find('{')));
  EXPECT_EQ(j["isDota"], true);
  EXPECT_EQ(j["dotaVersion"], "6.85");
  EXPECT_FALSE(std::filesystem::exists(resources / "dota" / "6.85.txt"));
  EXPECT_FALSE(std::filesystem::exists(resources / "dota" / "temp.txt"));
}

TEST_F(InfoDota, DataFromAnArchive) {
  auto path = dir_ / "resources.mpq";
  {
    std::string error;
    auto archiveOpened = MpqResourceArchive::Open(path, true);
    ASSERT_TRUE(archiveOpened) << test::ErrorText(archiveOpened);
    auto& archive = *archiveOpened;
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
  EXPECT_EQ(j["dotaVersion"], "6.84");
  EXPECT_EQ(j["dotaVersionSource"], "override");
  EXPECT_EQ(j["gameModeText"], "-sd");
  EXPECT_EQ(j["players"].size(), 10u);
}

// Without --dota the same game is recognised by its content, against the shipped tables.
TEST(InfoDotaReal, RenamedMapByContent) {
  if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
  auto file = test::TestDataDir() / "replays" / "dota" / "zhangbo2008_DOTAexitingReplay____89a776e.w3g";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "test data missing";
  const std::string shipped = test::ShellQuote(std::filesystem::path(VANTOR_SOURCE_DIR) / "resources");
  test::CliResult r = RunCli("info --json --data " + shipped + " " + test::ShellQuote(file));
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["isDota"], true);
  EXPECT_EQ(j["dotaVersion"], "6.88f");
  EXPECT_EQ(j["dotaVersionSource"], "content");
  // The whole game's learn and buy clicks against the tables: seven name skills the tables do
  // not know (A32Z five times, A34A, A0MB).
  EXPECT_EQ(j["dotaVersionFit"], nlohmann::json::parse(R"({"known":156,"seen":163,"share":0.9570552147239264})"));
  test::CliResult text = RunCli("info --data " + shipped + " " + test::ShellQuote(file));
  EXPECT_NE(text.out.find("DotA 6.88f (version from the content: 156 of 163 learn and buy clicks known, 96%), mode -sd"),
            std::string::npos)
      << text.out;
}

// Lanes of real games on 6.8x maps renamed by a hosting platform, with the shipped tables as a
// new user runs them. The heroes come minutes after the believed creep spawn (a long pick phase),
// and the players' clicks gather in the 6.8x lanes: each player's lane, by colour.
TEST(InfoDotaReal, LanesOf68xGames) {
  if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
  const std::string shipped = test::ShellQuote(std::filesystem::path(VANTOR_SOURCE_DIR) / "resources");
  struct Game {
    const char* path;
    std::map<int, int> laneByColour;  // 0 unknown, 1 top, 2 middle, 3 bottom, 4 no sample
  } games[] = {
      {"dota/zhangbo2008_DOTAexitingReplay____89a776e.w3g",
       {{1, 0}, {2, 3}, {3, 1}, {4, 2}, {5, 1}, {7, 2}, {8, 1}, {9, 1}, {10, 3}, {11, 0}}},
      {"platform/zhangbo2008_DOTAexitingReplay__106__197e30b.w3g",
       {{1, 2}, {2, 2}, {3, 1}, {4, 3}, {5, 3}, {7, 3}, {8, 1}, {9, 3}, {10, 0}, {11, 0}}},
  };
  for (const Game& g : games) {
    SCOPED_TRACE(g.path);
    const auto file = test::TestDataDir() / "replays" / g.path;
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "test data missing";
    test::CliResult r = RunCli("info --json --data " + shipped + " " + test::ShellQuote(file));
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    std::map<int, int> lanes;
    for (const auto& p : j["players"])
      if (!p.value("isObserver", false)) lanes[p["color"].get<int>()] = p["lane"].get<int>();
    EXPECT_EQ(lanes, g.laneByColour);
  }
}

}  // namespace
}  // namespace vantor
