// Fuzzes the BLP decoder (paletted and JPEG) and what is done with its pictures afterwards.

#include <cstddef>
#include <cstdint>
#include <span>

#include "gamedata/images/icon_store.h"
#include "gamedata/images/image_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The large loading-screen seeds decode slowly; their smaller mutations cover the same code.
  if (size > 64 * 1024) return 0;
  vantor::Result<vantor::Image> image = vantor::DecodeBlp(std::span<const uint8_t>(data, size));
  if (image) {
    vantor::ReduceToIcon(*image, 16, 0.16);
    vantor::FitImage(*image, 64, 64);
  }
  return 0;
}
