/*
 * Gives each cache entry a 64-bit key and records the first index seen for that key in a hash map,
 * so a later entry with an equal key is reported as a duplicate without its fields being compared
 * again.
 */
#include "app/library/cache/duplicate_games.h"

#include <unordered_map>

namespace vantor {

namespace {

void Mix(uint64_t& h, uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 0x100000001B3ull;
  }
}

}  // namespace

uint64_t DuplicateKeyOf(const GameCache& cache, const CacheEntry& e) {
  if (!e.has(kCachePlayerCount) || e.playerCount == 0) return 0;
  if (uint64_t key = cache.gameKey(e)) return key;
  uint64_t h = 0xCBF29CE484222325ull;
  Mix(h, static_cast<uint32_t>(e.length));
  Mix(h, e.playerCount);
  for (int k = 0; k < e.playerCount && k < kCacheMaxPlayers; ++k) {
    const CachePlayer& p = e.players[static_cast<size_t>(k)];
    for (char16_t c : p.name) Mix(h, c);
    Mix(h, static_cast<uint32_t>(p.leaveTime));
    for (int16_t s : p.stats) Mix(h, static_cast<uint16_t>(s));
    Mix(h, p.heroNumber);
  }
  // Content keys live apart from game keys: a set top bit.
  return h | (1ull << 63);
}

std::vector<long> FindDuplicateGames(const GameCache& cache) {
  std::vector<long> first(cache.count(), -1);
  std::unordered_map<uint64_t, long> seen;
  for (size_t i = 0; i < cache.count(); ++i) {
    uint64_t key = DuplicateKeyOf(cache, cache.entry(i));
    if (!key) continue;
    auto [it, inserted] = seen.emplace(key, static_cast<long>(i));
    // The map keeps the earliest index, so copies at 2, 5 and 9 leave -1 at 2 and the value 2 at
    // both 5 and 9, never a chain.
    if (!inserted) first[i] = it->second;
  }
  return first;
}

}  // namespace vantor
