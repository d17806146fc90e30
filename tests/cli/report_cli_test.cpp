// vantor-cli report, template and chat over a real DotA game (told its version, with the fixture
// tables) and a classic game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/cli_runner.h"
#include "support/dota_fixtures.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

using test::RunCli;
using test::ShellQuote;

// Checks the report, template and chat commands on one DotA replay, and chat and report on a
// classic game as well. The fixture builds a common tail of options that ends with the replay
// path, and each test puts its own command and options in front of it. Output is checked by
// telling pieces, or in full where it is short.
class ReportCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::CliAvailable()) GTEST_SKIP() << "VANTOR_CLI not set";
    replay_ = test::TestDataDir() / "replays" / "dota" / "zhangbo2008_DOTAexitingReplay____89a776e.w3g";
    if (!std::filesystem::exists(replay_)) GTEST_SKIP() << "test data missing";
    // Begins with a blank and ends with the replay, so it must come last in the command.
    dota_ = " --dota 6.84 --data " + ShellQuote(test::DotaFixtureResources()) + " " + ShellQuote(replay_);
  }
  std::filesystem::path replay_;
  std::string dota_;
};

TEST_F(ReportCliTest, FormatsPresetsAndOptions) {
  test::CliResult minimal = RunCli("report --preset Minimal" + dota_);
  ASSERT_EQ(minimal.status, 0) << minimal.err;
  EXPECT_NE(minimal.out.find("Map: DotA 6.84\n"), std::string::npos) << minimal.out;
  EXPECT_NE(minimal.out.find("\nSentinel:\n"), std::string::npos);
  test::CliResult bb = RunCli("report --format bbcode --options map,list,apm" + dota_);
  EXPECT_NE(bb.out.find("[b]Map:[/b] DotA 6.84\n"), std::string::npos) << bb.out;
  EXPECT_NE(bb.out.find(", APM: "), std::string::npos);
  test::CliResult page = RunCli("report --preset Full --html-page" + dota_);
  // A match at position 0 means that the page starts with this text, with nothing printed before
  // it.
  EXPECT_EQ(page.out.rfind("<html><head>", 0), 0u);
  EXPECT_NE(page.out.find("</table>"), std::string::npos);
  // One unknown word fails the command, although map before it is valid.
  test::CliResult bad = RunCli("report --options map,nosuch" + dota_);
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.err.find("unknown word nosuch"), std::string::npos) << bad.err;
}

TEST_F(ReportCliTest, TemplatesBuiltinAndFromFile) {
  test::CliResult full = RunCli("template --builtin 1" + dota_);
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_NE(full.out.find("[spoiler=Chat log]"), std::string::npos);
  EXPECT_NE(full.out.find("DotA 6.84"), std::string::npos);
  auto dir = test::MakeTempDir("report_cli");
  // Each temporary stream is closed at the end of its statement, so the templates are complete
  // before the tool opens them.
  std::ofstream(dir / "good.txt") << "{for:teams}{team}={team:size};{endfor}";
  std::ofstream(dir / "bad.txt") << "{for:teams}{team}";
  std::ofstream(dir / "broken.txt") << "}";
  test::CliResult good = RunCli("template " + ShellQuote(dir / "good.txt") + dota_);
  // The loop body runs once per team and gives Sentinel=5; and then Scourge=5;. The line end is
  // not in the template, so the command adds it.
  EXPECT_EQ(good.out, "Sentinel=5;Scourge=5;\r\n");
  test::CliResult broken = RunCli("template " + ShellQuote(dir / "broken.txt") + dota_);
  EXPECT_NE(broken.status, 0);
  EXPECT_NE(broken.err.find("Unexpected } with no matching {!"), std::string::npos) << broken.err;
  std::filesystem::remove_all(dir);
}

TEST_F(ReportCliTest, ChatFormatsAndFilters) {
  test::CliResult rtf = RunCli("chat --format rtf" + dota_);
  ASSERT_EQ(rtf.status, 0) << rtf.err;
  EXPECT_EQ(rtf.out.rfind("{\\rtf1\\ansi", 0), 0u);
  test::CliResult chat = RunCli("chat --filter chat" + dota_);
  EXPECT_EQ(chat.status, 0);
  test::CliResult bad = RunCli("chat --filter bogus" + dota_);
  EXPECT_NE(bad.status, 0);
  auto classic = test::TestDataDir() / "replays" / "classic" / "PBug90_w3gjs__replays__standard.w3g";
  test::CliResult melee = RunCli("chat " + ShellQuote(classic));
  EXPECT_NE(melee.out.find("[All] HalaHalaHala: you didnt play"), std::string::npos) << melee.out;
  test::CliResult report = RunCli("report " + ShellQuote(classic));
  // A game that is not DotA gives this sentence as the whole output, without a line end.
  EXPECT_EQ(report.out, "Replay is not DotA game");
}

}  // namespace
}  // namespace vantor
