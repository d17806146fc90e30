// Fuzzes the screenshot decoders of the lobby reader (PNG and JPEG): any bytes end in a picture
// within the size bounds or in nothing, and a picture that comes out is fitted as the views fit
// one. With an empty corpus folder it first writes a small PNG and JPEG of its own there as seeds.

#include "fuzz_support.h"
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>

#include "gamedata/images/image_decoders.h"
#include "support/image_fixtures.h"

namespace {

void WriteSeed(const std::filesystem::path& folder, const std::string& name, const vantor::test::Bytes& bytes) {
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteSeeds(const std::filesystem::path& folder) {
  using vantor::test::Bytes;
  Bytes rgb;
  for (int i = 0; i < 32 * 24; ++i)
    rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i / 3), static_cast<uint8_t>(255 - i)});
  WriteSeed(folder, "seed.jpg", vantor::test::MakeJpeg(32, 24, 3, rgb));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 32;
  image.height = 24;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return;
  Bytes png(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
    png.resize(size);
    WriteSeed(folder, "seed.png", png);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vantor::fuzz::SeedEmptyCorpus(*argc, *argv, [](const std::filesystem::path& dir) { WriteSeeds(dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantor::Result<vantor::Image> image = vantor::DecodeScreenshot(std::span<const uint8_t>(data, size));
  if (!image) return 0;
  if (!vantor::ImageSizeAllowed(image->width, image->height) ||
      image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4)
    __builtin_trap();
  vantor::FitImage(*image, 128, 128);
  return 0;
}
