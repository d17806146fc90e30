// Writes a game cache of generated entries, to measure how the program starts with a big one:
//
//   make_game_cache FILE COUNT
//
// e.g. make_game_cache /tmp/data/gamecache 10000; then vantor --data-dir /tmp/data ...

#include <cstdio>
#include <cstdlib>

#include "support/generated_cache.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::atol(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: make_game_cache FILE COUNT\n");
    return 2;
  }
  vantor::GameCache cache = vantor::test::GeneratedCache(static_cast<size_t>(std::atol(argv[2])));
  if (!cache.save(argv[1])) {
    std::fprintf(stderr, "make_game_cache: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
