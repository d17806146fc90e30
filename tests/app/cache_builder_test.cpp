// Filling the game cache on a pool of workers: the same cache as one thread would make, and
// unreadable replays recorded with their reason and not read again until they change.

#include "app/library/cache/cache_builder.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <fstream>
#include <set>

#include "gamedata/resource_archive.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class CacheBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path classic = test::TestDataDir() / "replays" / "classic";
    if (!fs::exists(classic)) GTEST_SKIP() << "no test data";
    dir_ = test::MakeTempDir("cache_builder");
    // Real replays with times of their own, two of them sharing one second, and a broken file.
    int64_t t = 1200000000;
    int n = 0;
    for (const auto& e : fs::directory_iterator(classic)) {
      if (n++ == 12) break;
      fs::path copy = dir_ / ("game" + std::to_string(n) + ".w3g");
      fs::copy_file(e.path(), copy);
      SetTime(copy, n == 5 ? t + 4 : t + n);
    }
    std::ofstream(dir_ / "broken.w3g") << "not a replay";
    SetTime(dir_ / "broken.w3g", t + 100);
    files_ = CollectReplayFiles({dir_});
    ASSERT_EQ(files_.size(), 13u);
  }
  static void SetTime(const fs::path& p, int64_t seconds) {
    struct timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimes(p.c_str(), times), 0);
  }
  CacheBuildReport Build(GameCache& cache, int workers, int* readersMade = nullptr) {
    CacheBuildOptions options;
    options.workers = workers;
    return BuildCache(
        cache, files_,
        [&] {
          if (readersMade) ++*readersMade;
          return std::make_unique<ReplaySummaryReader>(store_, DotaAnalysisConfig{});
        },
        options);
  }
  MemoryResourceArchive archive_;
  DotaDataStore store_{archive_};
  fs::path dir_;
  std::vector<fs::path> files_;
};

TEST_F(CacheBuilder, TwoWorkersStoreWhatOneWouldHave) {
  GameCache one, two;
  CacheBuildReport r1 = Build(one, 1);
  CacheBuildReport r2 = Build(two, 2);
  EXPECT_EQ(r1.read, 12u);
  EXPECT_EQ(r2.read, 12u);
  ASSERT_EQ(r2.failures.size(), 1u);
  EXPECT_EQ(r2.failures[0].path.filename(), "broken.w3g");
  EXPECT_FALSE(r2.failures[0].reason.empty());
  EXPECT_EQ(one.saveBytes(), two.saveBytes());
  EXPECT_EQ(two.count(), 13u);
  EXPECT_EQ(two.saveExtraText(), one.saveExtraText());
  // The entries follow the file list (natural order: broken, game1, game2, ..., game12).
  EXPECT_EQ(fs::path(two.entry(0).path).filename(), "broken.w3g");
  EXPECT_EQ(two.entry(0).present, 0u);
  EXPECT_EQ(fs::path(two.entry(1).path).filename(), "game1.w3g");
  EXPECT_EQ(two.entry(1).present, kSummaryBits);
}

TEST_F(CacheBuilder, ASecondRunReadsNothingUntilAFileChanges) {
  GameCache cache;
  Build(cache, 2);
  ASSERT_TRUE(cache.save(dir_ / "gamecache"));
  GameCache again;
  again.load(dir_ / "gamecache");
  int readers = 0;
  CacheBuildReport r = Build(again, 2, &readers);
  EXPECT_EQ(r.read, 0u);
  EXPECT_EQ(r.fromCache, 12u);
  EXPECT_EQ(r.knownUnreadable, 1u);
  EXPECT_EQ(readers, 0);
  // The broken file changes: it is tried again.
  std::ofstream(dir_ / "broken.w3g") << "still not a replay, but longer";
  r = Build(again, 2);
  EXPECT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.knownUnreadable, 0u);
}

// Symbolic links that loop (a folder linking to itself and to its parent) end the walk, and a
// replay reached by two ways is counted once.
TEST(CollectReplayFiles, LinkLoopsEndAndEachReplayCountsOnce) {
  const fs::path dir = test::MakeTempDir("collect_loops");
  fs::create_directories(dir / "a" / "b");
  std::ofstream(dir / "a" / "one.w3g") << 1;
  std::ofstream(dir / "a" / "b" / "two.W3G") << 2;
  fs::create_directory_symlink(dir / "a", dir / "a" / "b" / "up");
  fs::create_directory_symlink(dir / "a" / "b", dir / "a" / "b" / "self");
  fs::create_directory_symlink(dir / "a", dir / "again");
  fs::create_symlink(dir / "a" / "one.w3g", dir / "link.w3g");
  std::vector<fs::path> files = CollectReplayFiles({dir, dir / "a"});
  ASSERT_EQ(files.size(), 2u);
  std::set<std::string> names;
  for (const fs::path& f : files) names.insert(f.filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"one.w3g", "two.W3G"}));
}

}  // namespace
}  // namespace vantor
