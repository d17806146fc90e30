// vantor-cli config: changes land in config.cfg of the chosen data folder, other entries survive.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/config_store.h"
#include "support/cli_runner.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

// Seeds a config store on disk, changes it through separate runs of the config command, then reads
// the result back through the command and through a fresh ConfigStore.
test::CliResult Cli(const std::string& args) { return test::RunCli(args); }

TEST(CliConfig, SetGetListKeepsForeignEntries) {
  auto dir = test::MakeTempDir("cli-config");
  ConfigStore seeded(dir);
  seeded.SetString("someFutureKey", "kept");
  // The commands see only what is in the data folder, so the seed has to be saved before the first
  // one runs.
  ASSERT_TRUE(seeded.Save());
  std::string base = "config --data-dir '" + dir.string() + "' ";

  EXPECT_EQ(Cli(base + "set chatLife 25").status, 0);
  EXPECT_EQ(Cli(base + "set ownNames 'Quelm;J\xc3\xa4ger'").status, 0);
  EXPECT_EQ(Cli(base + "get chatLife").out, "25\n");
  // Never set here, so this is the default of the key table.
  EXPECT_EQ(Cli(base + "get wardLife").out, "360\n");
  EXPECT_EQ(Cli(base + "get someFutureKey").out, "kept\n");
  EXPECT_NE(Cli(base + "set chatLife soon").status, 0);
  EXPECT_NE(Cli(base + "get noSuchKey").status, 0);
  EXPECT_NE(Cli(base + "frobnicate").status, 0);

  auto json = nlohmann::json::parse(Cli(base + "list --json").out);
  EXPECT_EQ(json["settings"]["chatLife"], 25);
  EXPECT_EQ(json["settings"]["ownNames"], "Quelm;J\xc3\xa4ger");
  EXPECT_EQ(json["otherEntries"]["someFutureKey"]["value"], "kept");

  ConfigStore saved(dir);
  saved.Load();
  EXPECT_EQ(saved.GetInt("chatLife", 0), 25);
  EXPECT_EQ(saved.Find("ownNames")->type, kConfigWideString);
  EXPECT_EQ(saved.GetString("someFutureKey", ""), "kept");
  // The seed, chatLife and ownNames; neither the refused set nor reading wardLife may add an
  // entry.
  EXPECT_EQ(saved.entries().size(), 3u);
}

}  // namespace
}  // namespace vantor
