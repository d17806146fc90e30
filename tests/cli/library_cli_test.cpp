// The library commands on real replays: the cache built on two workers holds what "info --json"
// reads from each replay, survives a reload byte for byte, and feeds search, copy, stats and
// open.

#include <gtest/gtest.h>
#include <sys/time.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/library/cache/cache_builder.h"
#include "app/library/cache/game_cache.h"
#include "core/text.h"
#include "support/cli_runner.h"
#include "support/dota_fixtures.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Builds a game cache with the command line tool from copies of the test replays, then checks it
// against other commands. The fixture makes the copies and the option string that points the cache
// commands at one data folder, so what the first commands store is what the later ones read. The
// test builds the cache in two steps, repeats the build, compares the entries with the info
// command, reloads the file in process, and then runs search, stats, copy and open. The order
// matters: the later checks need the filled cache.
std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(json::parse(line));
  return out;
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LibraryCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the body can rely on both the tool
    // and the data.
    if (!test::CliAvailable()) GTEST_SKIP() << "VANTOR_CLI not set";
    fs::path replays = test::TestDataDir() / "replays";
    if (!fs::exists(replays)) GTEST_SKIP() << "no test data";
    // The corpus copied with a time of its own for each file (the shared copies share one second).
    dir_ = test::MakeTempDir("library_cli");
    // Seconds since 1970, raised by an hour per file: the first copy gets 1200000000, the second
    // 1200003600.
    int64_t t = 1200000000;
    for (const char* folder : {"classic", "dota", "newer"}) {
      fs::create_directories(dir_ / "replays" / folder);
      for (const fs::path& f : CollectReplayFiles({replays / folder})) {
        fs::path copy = dir_ / "replays" / folder / f.filename();
        // Throws if the target exists, so file names must be unique within each of the three
        // folders.
        fs::copy_file(f, copy);
        struct timeval times[2] = {{static_cast<time_t>(t), 0}, {static_cast<time_t>(t), 0}};
        // Set after the copy, because writing the file would give it the current time again.
        utimes(copy.c_str(), times);
        t += 3600;
      }
    }
    // Starts with a blank so that it can be appended directly to a command and its options.
    data_ =
        " --data-dir " + test::ShellQuote(dir_ / "data") + " --data " + test::ShellQuote(test::DotaFixtureResources());
  }
  fs::path dir_;
  std::string data_;
};

TEST_F(LibraryCli, CacheHoldsWhatInfoReads) {
  fs::path r = dir_ / "replays";
  // The dota folder is built on its own because only its games are told the version 6.84.
  test::CliResult dota = test::RunCli("cache build -j 2 --dota 6.84" + data_ + " " + test::ShellQuote(r / "dota"));
  ASSERT_EQ(dota.status, 0) << dota.err;
  test::CliResult rest = test::RunCli("cache build -j 2" + data_ + " " + test::ShellQuote(r / "classic") + " " +
                                      test::ShellQuote(r / "newer"));
  ASSERT_EQ(rest.status, 0) << rest.err;
  EXPECT_NE(rest.out.find("8 unreadable"), std::string::npos) << rest.out;
  // A second run reads nothing: the newer files are known to be unreadable.
  test::CliResult again = test::RunCli("cache build" + data_ + " " + test::ShellQuote(r));
  // 61 cached and 8 known unreadable make up the 69 entries expected below.
  EXPECT_NE(again.out.find(": 0 read, 61 already cached, 0 unreadable, 8 known unreadable"), std::string::npos)
      << again.out;

  // Every entry against info --json of its replay.
  std::map<std::string, json> entries;
  // Keyed by path, so two entries for one file would collapse and the count would fall short of
  // 69.
  for (json& e : JsonLines(test::RunCli("cache list --json" + data_).out)) entries[e["path"]] = e;
  ASSERT_EQ(entries.size(), 69u);
  for (const char* folder : {"classic", "dota"}) {
    std::string dotaOption = std::string(folder) == "dota" ? " --dota 6.84" : "";
    // The wildcard stays outside the quotes so that the shell expands it.
    test::CliResult info =
        test::RunCli("info --json --data-mode copy --data " + test::ShellQuote(test::DotaFixtureResources()) +
                     dotaOption + " " + test::ShellQuote(r / folder) + "/*.w3g");
    for (const json& j : JsonLines(info.out)) {
      const json& e = entries[j["file"].get<std::string>()];
      // Indexing the map with an unknown path inserts a null value, which has no gameName, so a
      // replay missing from the cache stops the test here.
      ASSERT_TRUE(e.contains("gameName")) << j["file"];
      EXPECT_EQ(e["gameName"], j["gameName"]) << j["file"];
      EXPECT_EQ(e["lengthMs"], j["endTime"]) << j["file"];
      std::vector<std::string> names;
      // Only players with colors 1 to 5 and 7 to 11 are expected in the cache. Color 0 or 6 is
      // left out, and so is an observer whatever the color.
      for (const json& p : j["players"])
        if (!p["isObserver"].get<bool>() &&
            ((p["color"] >= 1 && p["color"] <= 5) || (p["color"] >= 7 && p["color"] <= 11)))
          names.push_back(p["name"]);
      std::vector<std::string> cached;
      for (const json& p : e["players"]) cached.push_back(p["name"]);
      EXPECT_EQ(cached, names) << j["file"];
      if (j["isDota"].get<bool>()) {
        EXPECT_EQ(e["mode"], j["gameModeText"]) << j["file"];
      }
    }
  }

  // The file read back and written again is the same, byte for byte.
  GameCache cache;
  EXPECT_FALSE(cache.load(dir_ / "data" / "gamecache").damaged);
  std::vector<uint8_t> bytes = ReadBytes(dir_ / "data" / "gamecache");
  EXPECT_EQ(cache.saveBytes(), bytes);

  // search, stats, copy, open
  test::CliResult found =
      test::RunCli("search --json --player 儿童摇爱队 --min-length 50:00" + data_ + " " + test::ShellQuote(r / "dota"));
  EXPECT_EQ(JsonLines(found.out).size(), 3u) << found.out << found.err;
  test::CliResult stats = test::RunCli("stats --json 儿童摇爱队" + data_);
  EXPECT_EQ(stats.status, 0);
  EXPECT_FALSE(JsonLines(stats.out).empty());
  test::CliResult copy =
      test::RunCli("copy --dry-run --json --to " + test::ShellQuote(dir_ / "out") +
                   " --pattern '<name>/<player 1> <n>'" + data_ + " " + test::ShellQuote(r / "dota"));
  ASSERT_EQ(copy.status, 0) << copy.err;
  for (const json& j : JsonLines(copy.out)) {
    std::string destination = j["destination"];
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(destination.rfind((dir_ / "out").string(), 0), 0u) << destination;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out"));
  // The relative path is resolved from the base folder: from dota it goes up one level and into
  // classic.
  test::CliResult open = test::RunCli("open --base " + test::ShellQuote(r / "dota") + " ../classic/" +
                                      CollectReplayFiles({r / "classic"})[0].filename().string() + data_);
  EXPECT_EQ(open.status, 0) << open.out;
  EXPECT_NE(open.out.find("Vantor - "), std::string::npos);
  EXPECT_EQ(test::RunCli("open nothing-here" + data_).out.find("File not found!") != std::string::npos, true);
}

}  // namespace
}  // namespace vantor
