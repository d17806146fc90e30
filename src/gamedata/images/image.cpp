/*
 * Checks picture sizes, creates zeroed pictures, swaps their channel order and fits them into a
 * box. `Image::Create` and `FitImage` rely on the size checks before any pixel memory is reserved.
 */
#include "gamedata/images/image.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vantor {

bool ImageSizeAllowed(int64_t width, int64_t height) {
  // The sides are tested before they are multiplied, so huge header values cannot overflow the
  // product. Both limits matter: 4096 x 4096 just passes, while 8192 x 8192 has too many pixels.
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

Result<void> CheckImageSize(int64_t width, int64_t height) {
  const std::string size = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width <= 0 || height <= 0) return Error(size + ": it has no pixels");
  if (width > kMaxImageSide || height > kMaxImageSide)
    return Error(size + ": a side of more than " + std::to_string(kMaxImageSide) + " pixels");
  if (width * height > kMaxImagePixels)
    return Error(size + ": more than " + std::to_string(kMaxImagePixels) + " pixels in all");
  return {};
}

Result<Image> Image::Create(int64_t width, int64_t height, ChannelOrder order) {
  if (Result<void> size = CheckImageSize(width, height); !size) return size.error();
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.order = order;
  image.pixels.assign(static_cast<size_t>(width * height) * 4, 0);
  return image;
}

void Image::convertTo(ChannelOrder wanted) {
  if (order == wanted) return;
  // Green and alpha keep their places, so the same swap serves both directions.
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
  order = wanted;
}

bool FitImage(Image& image, int width, int height) {
  if (!ImageSizeAllowed(width, height)) return false;
  Result<Image> canvas = Image::Create(width, height, image.order);
  if (!canvas) return false;
  // A picture without pixels, or whose buffer does not match its size, becomes a blank canvas; the
  // block reads below need the full buffer.
  if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    image = std::move(*canvas);
    return true;
  }
  // For 512 x 256 in a 128 x 128 box the scale is max(4, 2, 1) = 4, giving 128 x 64 placed at row
  // 32. The divisions round down, so a scaled side can still exceed the box; `min` cuts it there
  // to keep writes inside the canvas.
  const int scale = std::max({image.width / width, image.height / height, 1});
  const int outWidth = std::min(image.width / scale, width);
  const int outHeight = std::min(image.height / scale, height);
  const int left = (width - outWidth) / 2;
  const int top = (height - outHeight) / 2;
  const uint64_t blockPixels = static_cast<uint64_t>(scale) * scale;
  for (int y = 0; y < outHeight; ++y) {
    for (int x = 0; x < outWidth; ++x) {
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int by = 0; by < scale; ++by) {
        const uint8_t* src = image.pixel(x * scale, y * scale + by);
        for (int bx = 0; bx < scale; ++bx, src += 4)
          for (int c = 0; c < 4; ++c) sum[c] += src[c];
      }
      const uint64_t alpha = sum[3] / blockPixels;
      uint8_t* out = canvas->pixel(left + x, top + y);
      // A block averaging 200 with alpha 128 gives 200 * 128 / 255 = 100, as if laid over black.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::min<uint64_t>(sum[c] / blockPixels * alpha / 255, 255));
      out[3] = 0;
    }
  }
  image = std::move(*canvas);
  return true;
}

}  // namespace vantor
