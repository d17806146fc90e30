// Decoding the game's pictures: a 256 x 256 JPEG BLP (a map's minimap), a 64 x 64 JPEG icon,
// a 256 x 256 TGA (a map preview), and fitting the minimap into the game info view's box.

#include <benchmark/benchmark.h>

#include <vector>

#include "gamedata/file_source.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/images/image_decoders.h"
#include "support/test_paths.h"

namespace {

// The result of the read is dropped here, so a missing picture shows only later, as an empty
// vector or a failed decode.
std::vector<uint8_t> ReadImage(const char* name) {
  std::vector<uint8_t> bytes;
  vantor::ReadWholeFile(vantor::test::TestDataDir() / "images" / name, bytes);
  return bytes;
}

// The file is read once before timing, so the loop measures decoding from memory; `blp` picks the
// decoder, which has to match the file's format.
void DecodeFile(benchmark::State& state, const char* name, bool blp) {
  const std::vector<uint8_t> bytes = ReadImage(name);
  if (bytes.empty()) {
    state.SkipWithError("test picture missing");
    return;
  }
  for (auto _ : state) {
    vantor::Result<vantor::Image> image = blp ? vantor::DecodeBlp(bytes) : vantor::DecodeTga(bytes);
    // Google Benchmark lets a function leave the timed loop early only after SkipWithError, so the
    // order of these two statements matters.
    if (!image) {
      state.SkipWithError("decoding failed");
      return;
    }
    benchmark::DoNotOptimize(image->pixels.data());
  }
  // The rate counts bytes of the encoded file, not of the decoded pixels, so BLP and TGA figures
  // don't compare by picture size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_DecodeJpegBlp256(benchmark::State& state) {
  DecodeFile(state, "inwc3_wc3libs__bin_work__port__LadikMpqPort__temp___getSize__war3mapMap.blp", true);
}
BENCHMARK(BM_DecodeJpegBlp256);

void BM_DecodeJpegBlpIcon64(benchmark::State& state) {
  DecodeFile(state, "BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNSoulRing.blp", true);
}
BENCHMARK(BM_DecodeJpegBlpIcon64);

void BM_DecodeTga256(benchmark::State& state) { DecodeFile(state, "BEN-HUR5_DotA_6.84_AI__war3mapPreview.tga", false); }
BENCHMARK(BM_DecodeTga256);

void BM_FitMinimap128(benchmark::State& state) {
  const std::vector<uint8_t> bytes = ReadImage("IceWolf0110_DotA__map__minimap.tga");
  vantor::Result<vantor::Image> source = vantor::DecodeTga(bytes);
  if (!source) {
    state.SkipWithError("test picture missing");
    return;
  }
  for (auto _ : state) {
    // FitImage changes its argument, so each pass starts from a fresh copy; otherwise the second
    // pass would get a picture already fitted to 128 x 128. The copy is part of the measured time.
    vantor::Image image = *source;
    vantor::FitImage(image, 128, 128);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_FitMinimap128);

// Decoding happens once, ahead of the loop, so only the reduction is timed.
void BM_ReduceToIcon(benchmark::State& state) {
  vantor::Result<vantor::Image> art =
      vantor::DecodeBlp(ReadImage("BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNSoulRing.blp"));
  if (!art) {
    state.SkipWithError("test picture missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vantor::ReduceToIcon(*art, 32, 0.08).pixels.data());
}
BENCHMARK(BM_ReduceToIcon);

}  // namespace
