/*
 * Fills a cache with entries computed from their index alone, so equal arguments give equal
 * contents.
 */
#include "support/generated_cache.h"

namespace vantor::test {

GameCache GeneratedCache(size_t count, const std::string& folder) {
  GameCache cache;
  for (size_t i = 0; i < count; ++i) {
    CacheEntry e;
    e.present = kSummaryBits;
    e.fileTime = 1100000000 + static_cast<int64_t>(i);
    // The replay number keeps paths unique; entry 10 lands in 2009-02.
    e.path = folder + "2009-0" + std::to_string(i % 9 + 1) + "/replay" + std::to_string(i) + ".w3g";
    e.gameName = u"dota -apem no noobs " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    e.ratio = "5v5";
    e.length = static_cast<int32_t>(1800000 + i % 1800000);
    e.mode = i % 3 ? "-apem" : "-ardm";
    e.playerCount = 10;
    e.mapVersion = 17000 + static_cast<int32_t>(i % 60);
    e.patchVersion = 2626;
    for (int k = 0; k < 10; ++k) {
      CachePlayer& p = e.players[static_cast<size_t>(k)];
      // Ten consecutive values modulo 40 differ, so no name repeats within an entry.
      p.name = u"Player" + std::u16string(1, static_cast<char16_t>(u'A' + (i * 7 + static_cast<size_t>(k)) % 40));
      // Steps of 11 modulo 100 give the ten players different heroes, numbered 1 to 100; entry 0
      // gets 1, 12, 23 and so on.
      p.heroNumber = static_cast<uint8_t>((i + static_cast<size_t>(k) * 11) % 100 + 1);
      p.stats = {5, 6, 100, 10, 7};
      p.leaveTime = e.length;
      p.buildCost = 10000;
      p.heroLevel = 16;
      p.lane = static_cast<uint8_t>(k % 4);
      p.team = k < 5 ? 0 : 1;
      p.apm = 120;
    }
    e.winner = 1;
    cache.put(e);
  }
  return cache;
}

}  // namespace vantor::test
