// The new-replay watcher: each new LastReplay.w3g once, never the one that was there before.

#include "app/library/replay_watcher.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <fstream>

#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, int64_t seconds) {
  std::ofstream(p) << seconds;
  struct timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimes(p.c_str(), times), 0);
}

TEST(ReplayWatcher, SeesEachNewReplayOnce) {
  fs::path dir = test::MakeTempDir("watcher");
  fs::path last = dir / "LastReplay.w3g";
  ReplayWatcher missing(dir);
  EXPECT_EQ(missing.poll(), std::nullopt);  // no file: time 0 never triggers
  Write(last, 1000);
  ReplayWatcher watcher(dir);  // the replay already there is not new
  EXPECT_EQ(watcher.poll(), std::nullopt);
  EXPECT_EQ(missing.poll(), last);
  Write(last, 2000);
  EXPECT_EQ(watcher.poll(), last);
  EXPECT_EQ(watcher.poll(), std::nullopt);
  Write(last, 2000);  // a second game within the same second is not seen
  EXPECT_EQ(watcher.poll(), std::nullopt);
  fs::path other = test::MakeTempDir("watcher_other");
  Write(other / "LastReplay.w3g", 5000);
  watcher.setFolder(other);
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
