// Fuzzes the GIF decoder and the raw RGB reader (the two formats of the icon folder). With an
// empty corpus folder it first writes a few GIFs of its own there as seeds.

#include "fuzz_support.h"
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "gamedata/images/icon_store.h"
#include "gamedata/images/image_decoders.h"
#include "support/image_fixtures.h"

namespace {

void WriteSeed(const std::filesystem::path& folder, const std::string& name, const vantor::test::Bytes& bytes) {
  // Binary mode keeps the image bytes as they are on every platform. If the file cannot be opened,
  // the stream drops the write quietly and the run goes on without that seed.
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteSeeds(const std::filesystem::path& folder) {
  using vantor::test::Bytes;
  Bytes small = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  Bytes indices;
  // The modulo keeps each index within the four colours of the table above; pixel 20 gets (6 + 1)
  // % 4 = 3.
  for (int i = 0; i < 16 * 16; ++i) indices.push_back(static_cast<uint8_t>((i / 3 + i / 16) % 4));
  WriteSeed(folder, "seed_16x16.gif", vantor::test::MakeGif(16, 16, small, {}, indices));
  // The second table holds just two colours, so index 1 for all 16 pixels is its last valid entry.
  WriteSeed(folder, "seed_local_table.gif", vantor::test::MakeGif(4, 4, small, {9, 9, 9, 8, 8, 8}, Bytes(16, 1)));
  Bytes wide;
  for (int i = 0; i < 256; ++i) wide.insert(wide.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 0});
  Bytes noisy;
  uint32_t seed = 7;
  for (int i = 0; i < 64 * 64; ++i) {
    // Unsigned wraparound makes this a repeatable pseudo-random sequence, so the seed file is the
    // same each time. The top byte is used because the low bits of such a generator repeat after
    // short cycles.
    seed = seed * 1103515245 + 12345;
    noisy.push_back(static_cast<uint8_t>(seed >> 24));
  }
  WriteSeed(folder, "seed_8bit.gif", vantor::test::MakeGif(64, 64, wide, {}, noisy, 8));
  WriteSeed(folder, "seed_icon.bin", vantor::test::MakeRawRgb(16, 16, 10, 20, 30));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vantor::fuzz::SeedEmptyCorpus(*argc, *argv, [](const std::filesystem::path& dir) { WriteSeeds(dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  // The reduction runs only on a decoded image, so it meets whatever dimensions the decoder lets
  // through.
  if (vantor::Result<vantor::Image> image = vantor::DecodeGif(bytes)) vantor::ReduceToIcon(*image, 16, 0.16);
  (void)vantor::DecodeRawRgb(bytes);  // only that it returns
  return 0;
}
