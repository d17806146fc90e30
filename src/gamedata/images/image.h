#pragma once
// A decoded picture: width x height pixels of four bytes each (channel 0, 1, 2, alpha), rows
// from top to bottom. Which colour sits in channel 0 depends on the file it came from: BLP
// palettes and TGA files keep blue first, BLP JPEG content, GIF and raw RGB keep red first.
// `order` records which, so that writers and the icon reduction can find red, green and blue.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/error.h"

namespace vantor {

enum class ChannelOrder : uint8_t {
  kRgb,  // channel 0 is red
  kBgr,  // channel 0 is blue
};

// Bounds every decoder checks before it allocates a picture. Warcraft III's own textures are at
// most 512 x 512 and map previews 256 x 256; anything far beyond is a corrupt header.
inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = int64_t{16} * 1024 * 1024;

// True when width x height is a picture size decoders accept.
bool ImageSizeAllowed(int64_t width, int64_t height);
// The same, with what is wrong with the size when it is not.
Result<void> CheckImageSize(int64_t width, int64_t height);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes
  ChannelOrder order = ChannelOrder::kRgb;

  // A picture of zero pixels; an error when the size is outside the allowed bounds.
  static Result<Image> Create(int64_t width, int64_t height, ChannelOrder order = ChannelOrder::kRgb);

  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* pixel(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* pixel(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  // Swaps channels 0 and 2 so that the picture has the given order.
  void convertTo(ChannelOrder wanted);
};

// Fits the picture into a box of width x height: it is shrunk by the whole-number factor that
// makes it fit (block averages, colours weighted by the block's average alpha, alpha 0 after),
// and centred on a box-sized canvas of zero pixels, which replaces the picture. False (and the
// picture unchanged) when the box size is outside the allowed bounds.
bool FitImage(Image& image, int width, int height);

}  // namespace vantor
