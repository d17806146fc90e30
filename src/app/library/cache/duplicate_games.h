#pragma once
// The same game saved twice (by two players, or copied under another name) is one game: its
// replays share the game's identity key (random seed, map, game name, player names; see
// GameKeyOf). Entries cached without a key (from an older cache file) fall back to a key of
// their summary's content (player names, length, leave times, statistics), which copies of one
// file share.

#include <cstdint>
#include <vector>

#include "app/library/cache/game_cache.h"

namespace vantor {

// The key an entry is compared by: its game key, else the content key; 0 for an entry without
// players (never a duplicate).
uint64_t DuplicateKeyOf(const GameCache& cache, const CacheEntry& entry);

// For every entry: the index of the first entry of the same game, or -1 when it is the first
// (or has no players).
std::vector<long> FindDuplicateGames(const GameCache& cache);

}  // namespace vantor
