/*
 * Turns a decoded picture into PNG bytes in memory through libpng's simplified writer, and those
 * bytes into base64 text for a data address. Failure travels as emptiness: an empty vector from
 * the encoder becomes an empty string in PngDataAddress.
 */
#include "gamedata/images/png_file.h"

#include <png.h>

namespace vantor {

std::vector<uint8_t> EncodePng(const Image& image) {
  // libpng is given no length for the pixel buffer, so a size that disagrees with width x height x
  // 4 would make it read past the end.
  if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) return {};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.order == ChannelOrder::kRgb ? PNG_FORMAT_RGBA : PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels = image.pixels;
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // First the size, then the bytes.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr) || size == 0) {
    png_image_free(&png);
    return {};
  }
  std::vector<uint8_t> file(size);
  const bool ok = png_image_write_to_memory(&png, file.data(), &size, 0, pixels.data(), 0, nullptr) != 0;
  png_image_free(&png);
  if (!ok) return {};
  // The second call sets size to the bytes really written, so the buffer is cut to that.
  file.resize(size);
  return file;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    // One or two bytes are left, padded with zero bits: "M" gives "TQ==", "Ma" gives "TWE=".
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string PngDataAddress(const Image& image) {
  std::vector<uint8_t> file = EncodePng(image);
  return file.empty() ? std::string() : "data:image/png;base64," + Base64(file);
}

}  // namespace vantor
