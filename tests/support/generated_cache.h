#pragma once
// A game cache of generated entries as a big real library has them: ten players each, names,
// DotA summaries; for the benchmarks and the start-up measurement (tools/make_game_cache).

#include <cstddef>
#include <string>

#include "app/library/cache/game_cache.h"

namespace vantor::test {

// count entries with file times from 1100000000 on and paths under folder (with a trailing '/').
GameCache GeneratedCache(size_t count, const std::string& folder = "/home/player/replays/Autocopy/");

}  // namespace vantor::test
