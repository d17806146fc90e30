// The new-replay watcher: each new LastReplay.w3g once, never the one that was there before.

#include "app/library/copying/replay_watcher.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <fstream>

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
