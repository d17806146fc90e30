// PNG (libpng's simplified reader) and plain JPEG files (libjpeg), the formats of screenshots.

#include <cstddef>
#include <cstring>
#include <string>

#include <png.h>

#include "gamedata/images/image_decoders.h"
#include "gamedata/images/jpeg_stream.h"

namespace vantor {

namespace {

// A screenshot's JPEG into a red-first picture, created only after the header's size passed the
// bounds.
class ScreenshotJpeg : public JpegSink {
 public:
  explicit ScreenshotJpeg(Result<Image>& image) : image_(image) {}

  Result<void> begin(jpeg_decompress_struct& info) override {
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
      return Error("the JPEG picture is in CMYK colours");
    info.out_color_space = JCS_RGB;
    image_ = Image::Create(info.image_width, info.image_height, ChannelOrder::kRgb);
    if (!image_) return image_.error();
    return {};
  }
  Result<void> start(const jpeg_decompress_struct& info) override {
    if (info.output_components != 3 || info.output_width != static_cast<JDIMENSION>(image_->width) ||
        info.output_height != static_cast<JDIMENSION>(image_->height))
      return Error("the JPEG picture does not come out as " + std::to_string(image_->width) + " x " +
                   std::to_string(image_->height) + " red, green and blue pixels");
    return {};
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
  Result<Image>& image_;
};

}  // namespace

Result<Image> DecodePng(std::span<const uint8_t> file) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // libpng's message (png.message) says what is wrong.
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
    return Error(std::string("the PNG file cannot be read: ") + png.message);
  // The header alone says how large the picture is: refuse before anything is allocated.
  if (Result<void> size = CheckImageSize(png.width, png.height); !size) {
    png_image_free(&png);
    return size.error();
  }
  png.format = PNG_FORMAT_RGBA;
  Result<Image> image = Image::Create(png.width, png.height, ChannelOrder::kRgb);
  if (!image || image->pixels.size() != PNG_IMAGE_SIZE(png)) {
    png_image_free(&png);
    return Error("the PNG picture's size does not match its pixels");
  }
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    Error error(std::string("the PNG picture cannot be decoded: ") + png.message);
    png_image_free(&png);
    return error;
  }
  return image;
}

Result<Image> DecodeJpegFile(std::span<const uint8_t> file) {
  if (file.size() < 3) return Error("the JPEG file is cut short (" + std::to_string(file.size()) + " bytes)");
  Result<Image> image = Error("the JPEG file holds no picture");
  ScreenshotJpeg sink(image);
  if (Result<void> read = ReadJpegStream(file.data(), file.size(), sink); !read) return read.error();
  return image;
}

Result<Image> DecodeScreenshot(std::span<const uint8_t> file) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() >= 8 && std::memcmp(file.data(), kPng, 8) == 0) return DecodePng(file);
  if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return DecodeJpegFile(file);
  return Error("neither a PNG nor a JPEG picture");
}

}  // namespace vantor
