// vantor-cli mpq end to end: add, list, extract, rm, compact, info, and one-line errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "gamedata/file_source.h"
#include "support/cli_runner.h"
#include "support/test_paths.h"

namespace {

// Takes one archive through its life with the mpq commands: two adds, a listing, extraction,
// removal, compaction and info. The steps share the archive file, so each one relies on what the
// earlier ones left in it. The wrapper passes true for the second argument, and the tests then
// look for error messages in out.
vantor::test::CliResult RunCli(const std::string& args) { return vantor::test::RunCli(args, true); }

TEST(MpqCli, AddListExtractRemoveCompactInfo) {
  if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
  auto dir = vantor::test::MakeTempDir("mpq_cli");
  std::string archive = (dir / "a.mpq").string();
  std::string input = (dir / "in.txt").string();
  // The temporary stream is closed at the end of this statement, so all 5000 bytes are on disk
  // before the tool reads them.
  std::ofstream(input) << std::string(5000, 'x');
  ASSERT_EQ(RunCli("mpq add '" + archive + "' '" + input + "' 'dir\\in.txt'").status, 0);
  ASSERT_EQ(RunCli("mpq add '" + archive + "' '" + input + "' other.txt").status, 0);
  vantor::test::CliResult list = RunCli("mpq list '" + archive + "'");
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("dir\\in.txt"), std::string::npos);
  EXPECT_NE(list.out.find("5000"), std::string::npos);
  ASSERT_EQ(RunCli("mpq extract '" + archive + "' --all '" + (dir / "out").string() + "'").status, 0);
  std::vector<uint8_t> data;
  // The backslash in the stored name becomes a folder level when the file is extracted.
  ASSERT_TRUE(vantor::ReadWholeFile(dir / "out" / "dir" / "in.txt", data));
  EXPECT_EQ(data.size(), 5000u);
  ASSERT_EQ(RunCli("mpq extract '" + archive + "' other.txt -o '" + (dir / "one.txt").string() + "'").status, 0);
  EXPECT_TRUE(vantor::ReadWholeFile(dir / "one.txt", data));
  EXPECT_EQ(RunCli("mpq rm '" + archive + "' other.txt").status, 0);
  // Removing the same name again must fail, which shows that the first removal took effect.
  vantor::test::CliResult missing = RunCli("mpq rm '" + archive + "' other.txt");
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.out.find("File was not found"), std::string::npos);
  EXPECT_EQ(RunCli("mpq compact '" + archive + "'").status, 0);
  vantor::test::CliResult info = RunCli("mpq info '" + archive + "'");
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("sector size:          131072"), std::string::npos);
  vantor::test::CliResult bad = RunCli("mpq list '" + input + "'");
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.out.find("File is not an MPQ archive"), std::string::npos);
}

}  // namespace
