// The timeline's moments: the state of the largest real DotA game of the shared test data at
// one clock, as the timeline asks for it ten times a second while playing (heroes, buildings,
// wards, chat, pings), and a hero's card.

#include <benchmark/benchmark.h>

#include "export/timeline_frame.h"
#include "dota_test_games.h"

namespace vantor {
namespace {

// Frames across the whole game, a tenth of a second of game time apart at the clock.
void BM_TimelineFrame(benchmark::State& state) {
  const bench::LoadedGame& game = bench::LargestDotaGame();
  if (!game.ok) {
    state.SkipWithError("no real DotA game in the shared test data");
    return;
  }
  const TimelineSettings settings;
  GameTime clock = 0;
  size_t heroes = 0;
  for (auto _ : state) {
    const TimelineFrame frame = BuildTimelineFrame(*game.replay, clock, settings);
    heroes += frame.heroes.size();
    benchmark::DoNotOptimize(frame.lines.size());
    clock = (clock + 7919) % game.replay->endTime;
  }
  state.counters["heroesPerFrame"] = static_cast<double>(heroes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TimelineFrame);

// The card of the first hero at the end of the game (inventory with recipes assembled).
void BM_HeroCard(benchmark::State& state) {
  const bench::LoadedGame& game = bench::LargestDotaGame();
  if (!game.ok) {
    state.SkipWithError("no real DotA game in the shared test data");
    return;
  }
  const uint8_t id = game.replay->orderedIds()[0];
  for (auto _ : state) benchmark::DoNotOptimize(HeroCardAt(*game.replay, id, game.replay->endTime));
}
BENCHMARK(BM_HeroCard);

}  // namespace
}  // namespace vantor
