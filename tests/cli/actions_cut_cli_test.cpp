// vantor-cli actions and vantor-cli cut: lines, filters and map names; cutting, listing, and the
// failures (unknown chat line numbers, the source as the target).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/object_id.h"
#include "support/cli_runner.h"
#include "support/mpq_builder.h"
#include "support/replay_builder.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

using Result = test::CliResult;
using test::RunCli;


fs::path MakeGame(const fs::path& dir) {
  test::ReplayBuilder b;
  b.game("Evening game", "Maps\\Download\\Test.w3x", "Alice").human(1, "Alice", 0, 0).human(2, "Bob", 1, 1).observer(3, "Carol");
  b.chat(1, 0, "gl hf")
      .chat(3, 2, "obs")
      .timeSlot(1000, {{1, b.ability(MakeObjectId("A0B7"))}, {2, b.pointOrder(0x000D000F, 1, 2)}, {3, b.ping(5, 6)}})
      .chat(2, 0, "ok")
      .timeSlot(20000, {{2, b.ping(7, 8)}})
      .chat(1, 0, "late");
  fs::path path = dir / "game.w3g";
  b.writeFile(path);
  return path;
}

// A map archive with one ability of its own.
fs::path MakeMap(const fs::path& dir) {
  std::string slk = "ID;PWXL;N;E\nB;X2;Y2;D0\nC;Y1;X1;K\"alias\"\nC;Y2;X1;K\"A0B7\"\nE\n";
  std::string strings = "[A0B7]\r\nName=Blink Strike\r\n";
  std::vector<test::MpqTestFile> files(2);
  files[0].name = "Units\\AbilityData.slk";
  files[0].data.assign(slk.begin(), slk.end());
  files[1].name = "Units\\CampaignAbilityStrings.txt";
  files[1].data.assign(strings.begin(), strings.end());
  fs::path path = dir / "Maps" / "Download" / "test.W3X";
  fs::create_directories(path.parent_path());
  test::WriteBytes(path.string(), test::BuildMpqArchive(files, {}));
  return path;
}

TEST(CliActions, LinesFiltersAndMapNames) {
  fs::path dir = test::MakeTempDir("cli-actions");
  fs::path game = MakeGame(dir);
  Result r = RunCli("actions " + test::ShellQuote(game));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "  0:00 <Alice> [All] gl hf\n"
            "  0:00 <Carol> [Observers] obs\n"
            "  0:01 <Alice> 0x10: Immediate order: [A0B7] (flags: 0x0040)\n"
            "  0:01 <Bob> 0x11: Point order: attack (X: 1.0, Y: 2.0, flags: 0x0040)\n"
            "  0:01 <Carol> 0x68: Map ping (X: 5.0, Y: 6.0)\n"
            "  0:01 <Bob> [All] ok\n"
            "  0:21 <Bob> 0x68: Map ping (X: 7.0, Y: 8.0)\n"
            "  0:21 <Alice> [All] late\n");

  r = RunCli("actions " + test::ShellQuote(game) + " --player bob --find PING");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "  0:21 <Bob> 0x68: Map ping (X: 7.0, Y: 8.0)\n");
  r = RunCli("actions " + test::ShellQuote(game) + " --player 3");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
  EXPECT_NE(RunCli("actions " + test::ShellQuote(game) + " --player Dave").status, 0);

  // The map given, and found under the game folder from the path the replay stores.
  fs::path map = MakeMap(dir);
  r = RunCli("actions " + test::ShellQuote(game) + " --map " + test::ShellQuote(map) + " --find blink");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "  0:01 <Alice> 0x10: Immediate order: [Blink Strike] (flags: 0x0040)\n");
  r = RunCli("actions " + test::ShellQuote(game) + " --war3 " + test::ShellQuote(dir) + " --find blink --raw");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "  0:01 <Alice> 0x10: Immediate order: [A0B7] (flags: 0x0040)\n");
  r = RunCli("actions " + test::ShellQuote(game) + " --map " + test::ShellQuote(dir / "missing.w3x"));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("Could not locate the map at"), std::string::npos);

  // log.txt lines of a full load.
  r = RunCli("actions " + test::ShellQuote(game) + " --find nothing-at-all --log " + test::ShellQuote(dir / "log.txt"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(dir / "log.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("0:01 Player: Bob             0x11: Ability. flags: 0x0040, ItemID: 0x000D000F"), std::string::npos)
      << text.str();
}

TEST(CliCut, ListsCutsAndRefusesBadRequests) {
  fs::path dir = test::MakeTempDir("cli-cut");
  fs::path game = MakeGame(dir);
  Result r = RunCli("cut " + test::ShellQuote(game) + " --list");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "  0  0:00 [All] Alice: gl hf\n  1  0:00 [Observers] Carol: obs\n  2  0:01 [All] Bob: ok\n");

  fs::path out = dir / "cut.w3g";
  r = RunCli("cut " + test::ShellQuote(game) + " -o " + test::ShellQuote(out) + " --message 2 --observer-pings");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "removed 1 chat line(s) and 1 ping(s); wrote " + out.string() + "\n");
  r = RunCli("actions " + test::ShellQuote(out));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("[All] ok"), std::string::npos);
  EXPECT_EQ(r.out.find("X: 5.0"), std::string::npos);  // Carol's ping
  EXPECT_NE(r.out.find("X: 7.0"), std::string::npos);  // Bob's ping
  EXPECT_NE(r.out.find("[All] late"), std::string::npos);

  // Writing over an existing file asks nothing.
  r = RunCli("cut " + test::ShellQuote(game) + " -o " + test::ShellQuote(out) + " --all-messages");
  ASSERT_EQ(r.status, 0) << r.err;

  // Line 3 comes after 15 seconds, 9 does not exist: both are reported and nothing is written.
  fs::path other = dir / "other.w3g";
  r = RunCli("cut " + test::ShellQuote(game) + " -o " + test::ShellQuote(other) + " --message 0,3 --message 9");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("3, 9"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(other));

  // The source as the target, also through another spelling of its path.
  const auto size = fs::file_size(game);
  r = RunCli("cut " + test::ShellQuote(game) + " -o " + test::ShellQuote(dir / "." / "game.w3g") + " --all-pings");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("refusing"), std::string::npos);
  EXPECT_EQ(fs::file_size(game), size);
  EXPECT_NE(RunCli("cut " + test::ShellQuote(game)).status, 0);  // no -o
}

// Every real replay: every line is "time <player> text" or "time text", and no action runs past
// its player block.
TEST(CliActions, EveryRealReplayDecodesInsideItsBlocks) {
  // Chat texts keep their own bytes (carriage returns of map bots included), so only the head
  // of a line is matched.
  const std::regex line(R"(^ *-?\d+:\d\d \S)");
  int files = 0;
  for (const char* folder : {"classic", "dota"}) {
    for (const auto& e : fs::directory_iterator(test::TestDataDir() / "replays" / folder)) {
      if (e.path().extension() != ".w3g") continue;
      SCOPED_TRACE(e.path().filename().string());
      Result r = RunCli("actions " + test::ShellQuote(e.path()));
      ASSERT_EQ(r.status, 0) << r.err;
      // Actions of newer patches that the layouts do not know end their block early, and say so.
      if (!r.err.empty()) {
        EXPECT_NE(r.err.find("ran past their player block"), std::string::npos) << r.err;
      }
      std::istringstream lines(r.out);
      std::string l;
      int count = 0;
      while (std::getline(lines, l) && count < 500) {
        ++count;
        EXPECT_TRUE(std::regex_search(l, line)) << l;
      }
      ++files;
    }
  }
  EXPECT_GT(files, 40);
}

}  // namespace
}  // namespace vantor
