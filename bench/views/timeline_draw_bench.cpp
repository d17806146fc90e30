// The timeline's picture: one frame of the largest real DotA game drawn into a 512 x 487 QImage
// (minimap, buildings, wards, heroes, chat, pings) with QPainter, as the screen and the saved
// pictures draw it. Qt's offscreen platform; no display needed.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "gamedata/images/image.h"
#include "dota_test_games.h"
#include "views/replay/timeline/timeline_picture.h"

namespace vantor {
namespace {

void BM_TimelineDrawFrame(benchmark::State& state) {
  const bench::LoadedGame& game = bench::LargestDotaGame();
  if (!game.ok) {
    state.SkipWithError("no real DotA game in the shared test data");
    return;
  }
  // A minimap of the size maps carry (256 x 256).
  Result<Image> minimap = Image::Create(256, 256);
  for (size_t i = 0; i < minimap->pixels.size(); ++i) minimap->pixels[i] = static_cast<uint8_t>(i * 7);
  TimelinePicture picture;
  picture.setGame(game.replay.get(), &*minimap, nullptr);
  GameTime clock = 0;
  for (auto _ : state) {
    picture.setClock(clock);
    benchmark::DoNotOptimize(picture.render(QSize(512, 487)).constBits());
    clock = (clock + 7919) % game.replay->endTime;
  }
}
BENCHMARK(BM_TimelineDrawFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantor
