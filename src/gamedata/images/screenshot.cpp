// PNG (libpng's simplified reader) and plain JPEG files (libjpeg), the formats of screenshots.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "gamedata/images/image_decoders.h"

namespace vantor {

namespace {

constexpr int kMaxScans = 256;  // a progressive JPEG has a handful; thousands only cost time

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}
void OnJpegProgress(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
    OnJpegError(info);
}

// Decodes into *image, created only after the header's size passed the bounds. No C++ object
// with a destructor lives between setjmp and the libjpeg calls.
bool DecodeJpegStream(const uint8_t* data, size_t size, std::optional<Image>* image) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnJpegError;
  errors.base.output_message = OnJpegMessage;
  jpeg_progress_mgr progress;
  progress.progress_monitor = OnJpegProgress;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !ImageSizeAllowed(info.image_width, info.image_height) ||
      info.num_components < 1 || info.num_components > 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  *image = Image::Create(info.image_width, info.image_height, ChannelOrder::kRgb);
  if (!*image) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  Image& picture = **image;
  if (info.output_components != 3 || info.output_width != static_cast<JDIMENSION>(picture.width) ||
      info.output_height != static_cast<JDIMENSION>(picture.height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Each row is decoded into the last three quarters of its own four-byte row, then spread.
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    uint8_t* row = picture.pixel(0, y);
    JSAMPROW target = row + picture.width;
    if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t r = target[x * 3], g = target[x * 3 + 1], b = target[x * 3 + 2];
      row[x * 4] = r;
      row[x * 4 + 1] = g;
      row[x * 4 + 2] = b;
      row[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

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
  if (!DecodeJpegStream(file.data(), file.size(), &image)) return std::nullopt;
  return image;
}

std::optional<Image> DecodeScreenshot(std::span<const uint8_t> file) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() >= 8 && std::memcmp(file.data(), kPng, 8) == 0) return DecodePng(file);
  if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return DecodeJpegFile(file);
  return std::nullopt;
}

}  // namespace vantor
