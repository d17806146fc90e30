// The DotA data tables under resources/dota/ are what scripts/make_dota_tables.sh writes from the
// test data: regenerating them gives the same files, byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/cli_runner.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The version data files of a folder ("6.60b.txt"), not the common data or the report templates.
std::set<std::string> VersionFiles(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] >= '0' && name[0] <= '9' && entry.path().extension() == ".txt") names.insert(name);
  }
  return names;
}

TEST(ShippedTablesRegenerate, SameFilesFromTheTestData) {
  if (!test::CliAvailable()) GTEST_SKIP() << "VANTOR_CLI not set";
  if (!fs::exists(test::TestDataDir() / "maps" / "dota")) GTEST_SKIP() << "no test data";
  const fs::path source = fs::path(VANTOR_SOURCE_DIR);
  const fs::path out = test::MakeTempDir("shipped_tables");
  const std::string command = "VANTOR_TESTDATA=" + test::ShellQuote(test::TestDataDir()) + " " +
                              test::ShellQuote(source / "scripts" / "make_dota_tables.sh") + " " +
                              test::ShellQuote(out) + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const fs::path shipped = source / "resources" / "dota";
  ASSERT_EQ(VersionFiles(out), VersionFiles(shipped));
  for (const std::string& name : VersionFiles(shipped))
    EXPECT_TRUE(ReadFile(out / name) == ReadFile(shipped / name))
        << name << " differs: run scripts/make_dota_tables.sh";
}

}  // namespace
}  // namespace vantor
