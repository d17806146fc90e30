// The same game saved twice is recognised: by the game key of the replays, or (for entries
// cached without one) by the summary's content.

#include "app/library/cache/duplicate_games.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

CacheEntry Game(int64_t fileTime, const std::string& path, int32_t length) {
  CacheEntry e;
  e.present = kSummaryBits;
  e.fileTime = fileTime;
  e.path = path;
  e.length = length;
  e.playerCount = 1;
  e.players[0].name = u"Alice";
  return e;
}

TEST(DuplicateGames, SameKeyOrSameContent) {
  GameCache cache;
  CacheEntry empty;
  empty.path = "/unreadable.w3g";
  cache.put(empty);  // no players: never a duplicate
  auto add = [&](int64_t t, const std::string& path, int32_t length, uint64_t key) {
    cache.put(Game(t, path, length));
    if (key) cache.setGameKey(path, t, key);
  };
  add(100, "/a/saved-by-alice.w3g", 3000000, 77);
  add(200, "/a/saved-by-bob.w3g", 3100000, 77);  // the same game, saved longer by another player
  add(300, "/a/other-game.w3g", 3000000, 78);
  add(400, "/old/copy1.w3g", 1000000, 0);  // cached without keys: compared by content
  add(500, "/old/copy2.w3g", 1000000, 0);
  add(600, "/old/different.w3g", 1000001, 0);
  std::vector<long> first = FindDuplicateGames(cache);
  EXPECT_EQ(first, (std::vector<long>{-1, -1, 1, -1, -1, 4, -1}));
}

}  // namespace
}  // namespace vantor
