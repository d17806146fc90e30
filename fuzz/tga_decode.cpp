// Fuzzes the TGA decoder (all image types, colour maps, run-length packets, row orders).

#include <cstddef>
#include <cstdint>
#include <span>

#include "gamedata/images/image_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantor::Result<vantor::Image> image = vantor::DecodeTga(std::span<const uint8_t>(data, size));
  if (image) vantor::FitImage(*image, 32, 32);
  return 0;
}
