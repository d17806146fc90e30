// "GMIB": the program's own icon format, and the choice of decoder by signature.

#include <cstring>
#include <string>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {

// The file is three 32-bit values (tag, width, height), 12 bytes in all, followed by three bytes
// per pixel, red first.
Result<Image> DecodeRawRgb(std::span<const uint8_t> file) {
  ByteReader reader(file);
  if (file.size() < 4 || reader.u32() != kRawRgbTag) return Error("not a GMIB picture (no \"GMIB\" at its start)");
  if (file.size() < 12) return Error("the GMIB header is cut short (" + std::to_string(file.size()) + " of 12 bytes)");
  const uint64_t width = reader.u32();
  const uint64_t height = reader.u32();
  // Checked before the sizes are multiplied: two unchecked 32-bit values times 3 can overflow even
  // 64 bits.
  if (Result<void> size = CheckImageSize(static_cast<int64_t>(width), static_cast<int64_t>(height)); !size)
    return size.error();
  // The length must match exactly, so surplus bytes are refused like missing ones. A 2 x 2 picture
  // takes 12 pixel bytes, 24 with the header.
  if (width * height * 3 != file.size() - 12)
    return Error("the GMIB picture's " + std::to_string(width) + " x " + std::to_string(height) + " pixels take " +
                 std::to_string(width * height * 3) + " bytes, and the file has " + std::to_string(file.size() - 12));
  Result<Image> image = Image::Create(static_cast<int64_t>(width), static_cast<int64_t>(height), ChannelOrder::kRgb);
  if (!image) return image.error();
  const uint8_t* in = reader.current();
  uint8_t* out = image->pixels.data();
  for (uint64_t i = 0; i < width * height; ++i, in += 3, out += 4) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = 255;
  }
  return image;
}

std::vector<uint8_t> EncodeRawRgb(const Image& image) {
  std::vector<uint8_t> file;
  ByteWriter writer(file);
  writer.u32(kRawRgbTag);
  writer.u32(static_cast<uint32_t>(image.width));
  writer.u32(static_cast<uint32_t>(image.height));
  // Offset of red within a pixel; blue is then at 2 - red. Blue-first pictures give red = 2 and
  // blue = 0, so the file is red first either way.
  const int red = image.order == ChannelOrder::kRgb ? 0 : 2;
  // An empty picture gives a file of the header alone.
  const size_t count = image.empty() ? 0 : static_cast<size_t>(image.width) * image.height;
  file.reserve(12 + count * 3);
  for (size_t i = 0; i < count && i * 4 + 3 < image.pixels.size(); ++i) {
    const uint8_t* p = image.pixels.data() + i * 4;
    writer.u8(p[red]);
    writer.u8(p[1]);
    writer.u8(p[2 - red]);
  }
  return file;
}

// TGA has no signature at its start, so it comes last and takes whatever the others did not claim;
// unrecognised data therefore fail with a TGA error.
Result<Image> DecodeAnyImage(std::span<const uint8_t> file) {
  if (file.size() >= 4 && !std::memcmp(file.data(), "BLP1", 4)) return DecodeBlp(file);
  if (file.size() >= 4 && !std::memcmp(file.data(), "GIF8", 4)) return DecodeGif(file);
  if (file.size() >= 4 && !std::memcmp(file.data(), "GMIB", 4)) return DecodeRawRgb(file);
  return DecodeTga(file);
}

}  // namespace vantor
