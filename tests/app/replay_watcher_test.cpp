// The new-replay watcher: each new LastReplay.w3g once, never the one that was there before.

#include "app/library/copying/replay_watcher.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <fstream>
#include <iterator>

#include "gamedata/resource_archive.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, int64_t seconds, const std::string& content = "replay") {
  std::ofstream(p) << content;
  struct timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimes(p.c_str(), times), 0);
}

// A new file is reported on the poll after the one that first saw it unchanged.
std::optional<fs::path> Settle(ReplayWatcher& watcher) {
  if (auto seen = watcher.poll()) return seen;
  return watcher.poll();
}

TEST(ReplayWatcher, SeesEachNewReplayOnce) {
  fs::path dir = test::MakeTempDir("watcher");
  fs::path last = dir / "LastReplay.w3g";
  ReplayWatcher missing(dir);
  EXPECT_EQ(Settle(missing), std::nullopt);  // no file: time 0 never triggers
  Write(last, 1000);
  ReplayWatcher watcher(dir);  // the replay already there is not new
  EXPECT_EQ(Settle(watcher), std::nullopt);
  EXPECT_EQ(Settle(missing), last);
  Write(last, 2000);
  EXPECT_EQ(Settle(watcher), last);
  EXPECT_EQ(Settle(watcher), std::nullopt);
  Write(last, 2000);  // rewritten with the same time: nothing new
  EXPECT_EQ(Settle(watcher), std::nullopt);
  Write(last, 1500);  // an older file put in its place is not a new game either
  EXPECT_EQ(Settle(watcher), std::nullopt);
  fs::path other = test::MakeTempDir("watcher_other");
  Write(other / "LastReplay.w3g", 5000);
  watcher.setFolder(other);
  EXPECT_EQ(Settle(watcher), std::nullopt);
}

// The game creates the file, grows it and closes it: a file still changing between two polls is
// not finished, and is reported once, when it holds still.
TEST(ReplayWatcher, WaitsUntilTheFileHoldsStill) {
  fs::path dir = test::MakeTempDir("watcher_growing");
  fs::path last = dir / "LastReplay.w3g";
  ReplayWatcher watcher(dir);
  Write(last, 3000, "");  // created
  EXPECT_EQ(watcher.poll(), std::nullopt);
  Write(last, 3000, "header");  // grown within the same second: the size tells
  EXPECT_EQ(watcher.poll(), std::nullopt);
  Write(last, 3001, "header+blocks");  // grown
  EXPECT_EQ(watcher.poll(), std::nullopt);
  EXPECT_EQ(watcher.poll(), last);  // closed: unchanged since the last poll
  EXPECT_EQ(watcher.poll(), std::nullopt);
  EXPECT_EQ(watcher.poll(), std::nullopt);
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole job of the window's and the CLI's watcher: a game the watcher caught half-written
// (the game paused for longer than a poll) is read, fails and is not copied; the finished file
// is copied whole under the pattern's name, and the cache holds the file and its copy.
TEST(NewReplayWatcher, CopiesOnlyTheFinishedGame) {
  const fs::path game = test::TestDataDir() / "replays" / "classic" /
                        "ForNeVeR_w3gparser__Deerchao.War3Share.W3gParser.Tests__data__ladder.w3g";
  if (!fs::exists(game)) GTEST_SKIP() << "no test data";
  const std::string bytes = ReadAll(game);
  fs::path dir = test::MakeTempDir("new_replay_watcher");
  fs::path last = dir / "LastReplay.w3g";
  MemoryResourceArchive archive;
  DotaDataStore store(archive);
  ReplaySummaryReader reader(store, DotaAnalysisConfig{});
  GameCache cache;
  NewReplayWatcher watcher(dir, cache, &reader, NewReplayCopy{dir / "kept", "<name> <n>", dir});

  Write(last, 4000, bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(watcher.poll(), std::nullopt);  // not settled yet
  std::optional<NewReplay> half = watcher.poll();
  ASSERT_TRUE(half);
  EXPECT_FALSE(half->read.ok);
  EXPECT_FALSE(half->copy);
  EXPECT_FALSE(fs::exists(dir / "kept"));

  Write(last, 4005, bytes);
  EXPECT_EQ(watcher.poll(), std::nullopt);
  std::optional<NewReplay> whole = watcher.poll();
  ASSERT_TRUE(whole);
  ASSERT_TRUE(whole->read.ok) << whole->read.reason;
  ASSERT_TRUE(whole->copy && whole->copy->ok) << (whole->copy ? whole->copy->error : "no copy");
  EXPECT_EQ(whole->copy->destination, dir / "kept" / "BNet 1.w3g");
  EXPECT_EQ(ReadAll(whole->copy->destination), bytes);
  EXPECT_GE(cache.find(FileModificationTime(last), last.string()), 0);
  const fs::path copy = whole->copy->destination;
  EXPECT_GE(cache.find(FileModificationTime(copy), copy.string()), 0);
  EXPECT_EQ(watcher.poll(), std::nullopt);
}

TEST(ReplayWatcher, Actions) {
  struct Case {
    bool autoView, autoCopy, open, read, copy;
  };
  for (Case c : {Case{false, false, false, false, false}, Case{true, false, true, false, false},
                 Case{false, true, false, true, true}, Case{true, true, true, false, true}}) {
    NewReplayActions a = ActionsForNewReplay(c.autoView, c.autoCopy);
    EXPECT_TRUE(a.refreshTree);
    EXPECT_EQ(a.open, c.open);
    EXPECT_EQ(a.read, c.read);
    EXPECT_EQ(a.copy, c.copy);
  }
}

}  // namespace
}  // namespace vantor
