// PNG (libpng's simplified reader) and plain JPEG files (libjpeg), the formats of screenshots.

#include <cstddef>
#include <cstring>

#include <png.h>

#include "gamedata/images/image_decoders.h"
#include "gamedata/images/jpeg_stream.h"

namespace vantor {

namespace {

// A screenshot's JPEG into a red-first picture, created only after the header's size passed the
// bounds.
class ScreenshotJpeg : public JpegSink {
 public:
  explicit ScreenshotJpeg(std::optional<Image>& image) : image_(image) {}

  bool begin(jpeg_decompress_struct& info) override {
    if (!ImageSizeAllowed(info.image_width, info.image_height)) return false;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
    info.out_color_space = JCS_RGB;
    image_ = Image::Create(info.image_width, info.image_height, ChannelOrder::kRgb);
    return image_.has_value();
  }
  bool start(const jpeg_decompress_struct& info) override {
    return info.output_components == 3 && info.output_width == static_cast<JDIMENSION>(image_->width) &&
           info.output_height == static_cast<JDIMENSION>(image_->height);
  }
  // Each row is decoded into the last three quarters of its own four-byte row, then spread.
  uint8_t* rowBuffer(JDIMENSION y) override { return image_->pixel(0, static_cast<int>(y)) + image_->width; }
  void row(JDIMENSION y, const uint8_t* samples) override {
    uint8_t* out = image_->pixel(0, static_cast<int>(y));
    for (int x = 0; x < image_->width; ++x) {
      const uint8_t r = samples[x * 3], g = samples[x * 3 + 1], b = samples[x * 3 + 2];
      out[x * 4] = r;
      out[x * 4 + 1] = g;
      out[x * 4 + 2] = b;
      out[x * 4 + 3] = 255;
    }
  }

 private:
  std::optional<Image>& image_;
};

}  // namespace

std::optional<Image> DecodePng(std::span<const uint8_t> file) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) return std::nullopt;
  // The header alone says how large the picture is: refuse before anything is allocated.
  if (!ImageSizeAllowed(png.width, png.height)) {
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  std::optional<Image> image = Image::Create(png.width, png.height, ChannelOrder::kRgb);
  if (!image || image->pixels.size() != PNG_IMAGE_SIZE(png)) {
    png_image_free(&png);
    return std::nullopt;
  }
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

std::optional<Image> DecodeJpegFile(std::span<const uint8_t> file) {
  if (file.size() < 3) return std::nullopt;
  std::optional<Image> image;
  ScreenshotJpeg sink(image);
  if (!ReadJpegStream(file.data(), file.size(), sink)) return std::nullopt;
  return image;
}

std::optional<Image> DecodeScreenshot(std::span<const uint8_t> file) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() >= 8 && std::memcmp(file.data(), kPng, 8) == 0) return DecodePng(file);
  if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return DecodeJpegFile(file);
  return std::nullopt;
}

}  // namespace vantor
