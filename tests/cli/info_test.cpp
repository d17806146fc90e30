// vantor-cli info: text and JSON output, several files in one run, and failures.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "support/cli_runner.h"
#include "support/replay_builder.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

using Result = test::CliResult;
using test::RunCli;

// Writes one small replay whose contents the tests below know exactly, so they can compare the
// command's JSON and text output with fixed values. The builder calls run in game order: players,
// then chat and time slots, then the leaves, with each slot moving the clock on. The returned path
// lies inside the caller's directory, so a test that needs its own copy passes its own temporary
// directory.
std::filesystem::path MakeGame(const std::filesystem::path& dir) {
  test::ReplayBuilder b;
  b.game("Evening game", "Maps\\Download\\DotA v6.83d.w3x", "Alice")
      .human(1, "Alice", 0, 1)
      .human(2, "Bob", 1, 7)
      .observer(3, "Carol");
  b.chat(1, 0, "gl hf").timeSlot(1000, {{1, b.esc()}, {2, b.ping(10, 20)}});
  // With the slot above this makes 60 slots of 1000 ms, so Bob leaves at 60000. The one further
  // slot after that gives the game its length of 61000.
  for (int i = 0; i < 59; ++i) b.timeSlot(1000);
  b.leave(2, 0x01, 0x08, 1).timeSlot(1000).leave(3, 0x01, 0x07, 2).leave(1, 0x0C, 0x09, 3);
  auto path = dir / "game.w3g";
  b.writeFile(path);
  return path;
}

TEST(CliInfo, JsonHasTheFieldsOfTheGame) {
  if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
  auto dir = test::MakeTempDir("cli-info");
  auto game = MakeGame(dir);
  Result r = RunCli("info --json --chat " + game.string());
  // Stop here on failure, since parsing output that is not JSON would throw and hide the command's
  // own error text.
  ASSERT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["header"]["patch"], "1.26");
  EXPECT_EQ(j["header"]["build"], 6059);
  EXPECT_EQ(j["header"]["headerVersion"], 1);
  EXPECT_EQ(j["header"]["lengthMs"], 61000);
  EXPECT_EQ(j["gameName"], "Evening game");
  EXPECT_EQ(j["mapPath"], "Maps\\Download\\DotA v6.83d.w3x");
  EXPECT_EQ(j["hostName"], "Alice");
  EXPECT_EQ(j["endTime"], 61000);
  EXPECT_EQ(j["saverId"], 1);
  EXPECT_EQ(j["winnerTeam"], 0);
  // Carol counts here although she is an observer; she is listed by name under "observers" as
  // well.
  ASSERT_EQ(j["players"].size(), 3u);
  const auto& bob = j["players"][1];
  EXPECT_EQ(bob["id"], 2);
  EXPECT_EQ(bob["name"], "Bob");
  EXPECT_EQ(bob["team"], 1);
  EXPECT_EQ(bob["color"], 7);
  EXPECT_EQ(bob["isHost"], false);
  EXPECT_EQ(bob["isComputer"], false);
  EXPECT_EQ(bob["leaveTime"], 60000);
  EXPECT_EQ(bob["leaveReason"], 1);
  // Alice's single action comes from the first time slot, where Bob's action is the one ping
  // counted below.
  EXPECT_EQ(j["players"][0]["actionCount"], 1);
  EXPECT_EQ(j["players"][0]["apm"], 0);  // 1 action in 61 s
  EXPECT_EQ(j["observers"], nlohmann::json::array({"Carol"}));
  EXPECT_EQ(j["chatLines"], 1);
  EXPECT_EQ(j["pings"], 1);
  EXPECT_EQ(j["chat"][0]["text"], "gl hf");
}

TEST(CliInfo, SeveralFilesOneLineEachAndFailuresNamed) {
  if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
  auto dir = test::MakeTempDir("cli-info-many");
  auto game = MakeGame(dir);
  auto bad = dir / "notes.w3g";
  FILE* f = std::fopen(bad.c_str(), "w");
  std::fputs("these are not the replays you are looking for, not at all, no.......", f);
  // Closing flushes the buffered text, which has to be in the file before the command reads it.
  std::fclose(f);
  // The bad file stands between two good ones, so the third object shows that a failure does not
  // end the run. The same path given twice is reported twice.
  Result r = RunCli("info --json " + game.string() + " " + bad.string() + " " + game.string());
  EXPECT_NE(r.status, 0);
  std::istringstream lines(r.out);
  std::string line;
  std::vector<nlohmann::json> objects;
  while (std::getline(lines, line)) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["gameName"], "Evening game");
  EXPECT_EQ(objects[1]["error"], "not a Warcraft III replay");
  EXPECT_EQ(objects[2]["gameName"], "Evening game");
  // The failure appears in both streams: as an object in the output, holding its place, and as a
  // line with the path in the error text.
  EXPECT_NE(r.err.find(bad.string() + ": not a Warcraft III replay"), std::string::npos) << r.err;

  Result text = RunCli("info --chat " + game.string());
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Game: Evening game"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("[All] Alice: gl hf"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Observers: Carol"), std::string::npos) << text.out;
  // The text counts teams from 1, while the JSON gives the same winner as team 0.
  EXPECT_NE(text.out.find("Winner: team 1 (Alice)"), std::string::npos) << text.out;

  Result missing = RunCli("info " + (dir / "nope.w3g").string());
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("nope.w3g: No such file or directory"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// Two threads read the files, the output keeps the order of the arguments: the same bytes as one
// thread, failures in their place.
TEST(CliInfo, ThreadsKeepTheOrderOfTheFiles) {
  if (!test::CliAvailable()) GTEST_SKIP() << "VANTOR_CLI not set";
  std::vector<std::string> words;
  for (const char* folder : {"classic", "dota"}) {
    auto dir = test::TestDataDir() / "replays" / folder;
    // Iterating a folder that does not exist would throw, so an absent one is passed over.
    if (!std::filesystem::is_directory(dir)) continue;
    // The limit of 12 is shared by both folders. Directory order is unspecified, but every run
    // below gets the same list, so the comparisons hold.
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".w3g" && words.size() < 12) words.push_back(test::ShellQuote(e.path()));
  }
  // This guarantees one failing file, which is why both runs must end with status 1 and print an
  // "error" entry.
  words.push_back("/nonexistent/game.w3g");
  std::string files;
  // Each word brings its own leading space, so the list can be appended directly after any
  // options.
  for (const std::string& w : words) files.append(1, ' ').append(w);
  Result one = test::RunCli("info --json -j 1" + files);
  Result two = test::RunCli("info --json -j 2" + files);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(one.out, two.out);
  EXPECT_EQ(one.err, two.err);
  EXPECT_NE(two.out.find("\"error\""), std::string::npos);
  // With the action log on, log.txt holds one game after another, however many threads read.
  const auto data = test::MakeTempDir("cli-info-log");
  const std::string dataDir = " --data-dir " + test::ShellQuote(data);
  // The setting is kept under the data directory, so the later runs must name the same one to have
  // the log on.
  ASSERT_EQ(test::RunCli("config set useLog 1" + dataDir).status, 0);
  auto logOf = [&](const char* jobs) {
    // Each run starts without a log, so nothing from the run before can enter the comparison.
    // Removing a file that is not there is no error.
    std::filesystem::remove(data / "log.txt");
    test::RunCli(std::string("info --json -j ") + jobs + dataDir + files);
    std::ifstream in(data / "log.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string oneByOne = logOf("1");
  // A missing log reads as an empty string, and two empty strings would compare equal, so the
  // first log must have real content.
  EXPECT_GT(oneByOne.size(), 1000u);
  EXPECT_EQ(logOf("4"), oneByOne);
  for (const char* bad : {"0", "x", "65", ""}) {
    std::string args = "info -j " + test::ShellQuote(std::string(bad));
    args += files;
    Result r = test::RunCli(args);
    EXPECT_EQ(r.status, 1) << bad;
    // The list holds a missing file, which gives status 1 by itself; only the option's name in the
    // message shows that the count was refused.
    EXPECT_NE(r.err.find("-j"), std::string::npos) << bad;
  }
}

// "-j N" takes 1 to 64 threads, written as plain digits; anything else is refused and leaves
// the count as it was.
TEST(CliArgs, JobCountsRunFromOneTo64) {
  const std::pair<const char*, int> taken[] = {{"1", 1}, {"9", 9}, {"64", 64}};
  for (const auto& [text, n] : taken) {
    // The start value lies outside 1 to 64, so a count that was written can be told from one left
    // alone.
    int jobs = -7;
    EXPECT_TRUE(cli::ParseJobs(text, jobs)) << text;
    EXPECT_EQ(jobs, n) << text;
  }
  // Besides values out of range, this covers spellings a lenient parser such as strtol would
  // accept: "064", "+2" and " 2" all have a value within the limits but are not plain digits
  // without a leading zero.
  for (const char* text : {"0", "65", "99", "100", "064", "-1", "+2", " 2", "2 ", "x", ""}) {
    int jobs = -7;
    EXPECT_FALSE(cli::ParseJobs(text, jobs)) << text;
    EXPECT_EQ(jobs, -7) << text;
  }
}

}  // namespace
}  // namespace vantor
