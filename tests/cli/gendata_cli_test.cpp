// vantor-cli gendata: a real map into a new resource archive (the built-in dota\common.txt is
// written first) and a plain file, the summary, and refused arguments.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/dota_data.h"
#include "gamedata/mpq_resource_archive.h"
#include "support/cli_runner.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Runs the gendata command as a separate process and checks both what it prints and what it leaves
// on disk. The helper passes true to RunCli, and the tests look in the one output text for the
// summary and the error messages alike. One test builds data from a real map and compares the two
// places it was written to; the other expects each bad command line to fail with its own message.
test::CliResult RunGendata(const std::string& args) { return test::RunCli("gendata " + args, true); }

TEST(GendataCli, RealMapIntoArchiveAndFile) {
  if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
  fs::path map = test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.41.w3x";
  fs::path war3 = test::TestDataDir() / "gamedata" / "war3-1.27.1";
  if (!fs::exists(map)) GTEST_SKIP() << "no test data";
  fs::path dir = test::MakeTempDir("cli-gendata");
  // A single run writes both targets, so the archive entry and the plain file can be compared with
  // each other below.
  test::CliResult r = RunGendata(test::ShellQuote(map) + " --version 6.41 --war3 " + test::ShellQuote(war3) + " --archive " + test::ShellQuote(dir / "resources.mpq") +
                        " --out " + test::ShellQuote(dir / "6.41.txt"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("wrote the built-in dota\\common.txt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dota\\6.41.txt: 8 taverns, 12 shops, 82 heroes, 153 items, 55 recipes"), std::string::npos)
      << r.out;
  // Opened without the create argument, so the archive has to be the one the run has just made.
  auto opened = MpqResourceArchive::Open(dir / "resources.mpq");
  ASSERT_TRUE(opened) << opened.error().message();
  auto& archive = *opened;
  std::vector<uint8_t> inArchive;
  ASSERT_TRUE(archive->readFile("dota\\6.41.txt", inArchive));
  ASSERT_TRUE(archive->hasFile(kCommonDataFileName));
  // Binary mode keeps line endings as they are, since the comparison below is byte for byte.
  std::ifstream file(dir / "6.41.txt", std::ios::binary);
  std::stringstream plain;
  plain << file.rdbuf();
  EXPECT_EQ(plain.str(), std::string(inArchive.begin(), inArchive.end()));
}

TEST(GendataCli, RefusedArguments) {
  if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
  fs::path dir = test::MakeTempDir("cli-gendata-bad");
  // The map is absent in all four cases, but only the last expects to hear of it: a missing or bad
  // version and a missing target are reported instead.
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {test::ShellQuote(dir / "map.w3x") + " --out x.txt", "usage"},
      {test::ShellQuote(dir / "map.w3x") + " --version nonsense --out x.txt", "is no DotA version"},
      {test::ShellQuote(dir / "map.w3x") + " --version 6.83d --war3 " + test::ShellQuote(dir), "give --archive and/or --out"},
      {test::ShellQuote(dir / "map.w3x") + " --version 6.83d --war3 " + test::ShellQuote(dir) + " --out " + test::ShellQuote(dir / "x.txt"), "no map at"},
  };
  for (const Case& c : cases) {
    test::CliResult r = RunGendata(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
  // Only the last case names this path, so this shows that a missing map leaves no output file
  // behind.
  EXPECT_FALSE(fs::exists(dir / "x.txt"));
}

}  // namespace
}  // namespace vantor
