// TGA: an 18-byte header, an ID field, an optional colour map, then the pixels, plainly (image
// types 1-3) or run-length encoded (9-11). Pixel bytes are stored blue first. Rows run from
// the bottom unless descriptor bit 0x20 says they start at the top.

#include <array>
#include <string>

#include "core/byte_reader.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {
namespace {

using Pixel = std::array<uint8_t, 4>;

// 15- and 16-bit values hold 5 bits each of red, green and blue (bit 15 is not used).
Pixel From555(uint16_t value) {
  auto expand = [](unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
  return {expand(value & 31), expand((value >> 5) & 31), expand((value >> 10) & 31), 255};
}

// Reads one stored value of `bytes` bytes (1 to 4) at p.
uint32_t ReadValue(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

Pixel ColourOf(uint32_t value, int depth) {
  switch (depth) {
    case 32:
      return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
              static_cast<uint8_t>(value >> 24)};
    case 24:
      return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16), 255};
    case 16:
    case 15:
      return From555(static_cast<uint16_t>(value));
    default: {
      auto grey = static_cast<uint8_t>(value);
      return {grey, grey, grey, 255};
    }
  }
}

bool KnownType(int type) { return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11; }
bool KnownDepth(int depth) { return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32; }

// The colour map after the ID field. A colour map present in the file is always skipped over,
// even when the pixels are not indices; it is only used (returned) for the colour-mapped types.
Result<std::vector<Pixel>> ReadColourMap(ByteReader& reader, uint8_t mapType, uint8_t entryDepth, uint16_t length,
                                         bool mapped) {
  std::vector<Pixel> colourMap;
  if (mapType != 1) {
    if (mapped) return Error("the colour-mapped TGA picture has no colour map");
    return colourMap;
  }
  if (!KnownDepth(entryDepth) || entryDepth == 8)
    return Error("the TGA colour map has " + std::to_string(entryDepth) + "-bit entries");
  const int entryBytes = (entryDepth + 7) / 8;
  std::span<const uint8_t> entries = reader.span(static_cast<size_t>(length) * entryBytes);
  if (!reader.ok()) return Error("the TGA colour map (" + std::to_string(length) + " entries) is cut short");
  if (mapped) {
    colourMap.reserve(length);
    for (size_t i = 0; i < length; ++i)
      colourMap.push_back(ColourOf(ReadValue(entries.data() + i * entryBytes, entryBytes), entryDepth));
  }
  return colourMap;
}

}  // namespace

Result<Image> DecodeTga(std::span<const uint8_t> file) {
  ByteReader reader(file);
  const uint8_t idLength = reader.u8();
  const uint8_t mapType = reader.u8();
  const uint8_t imageType = reader.u8();
  const uint16_t mapFirst = reader.u16();
  const uint16_t mapLength = reader.u16();
  const uint8_t mapEntryDepth = reader.u8();
  reader.u16();  // x origin
  reader.u16();  // y origin
  const uint16_t width = reader.u16();
  const uint16_t height = reader.u16();
  const uint8_t depth = reader.u8();
  const uint8_t descriptor = reader.u8();
  reader.skip(idLength);
  if (!reader.ok()) return Error("the TGA header is cut short (" + std::to_string(file.size()) + " bytes)");
  // Image type 0 (no image data) passes the format check but has nothing to show.
  if (imageType == 0) return Error("the TGA file holds no picture (image type 0)");
  if (!KnownType(imageType))
    return Error("not a TGA picture of a known image type (type " + std::to_string(imageType) + ")");
  if (!KnownDepth(depth)) return Error("the TGA picture has " + std::to_string(depth) + "-bit pixels");
  if (Result<void> size = CheckImageSize(width, height); !size) return size.error();

  const bool mapped = imageType == 1 || imageType == 9;
  Result<std::vector<Pixel>> colourMap = ReadColourMap(reader, mapType, mapEntryDepth, mapLength, mapped);
  if (!colourMap) return colourMap.error();
  if (mapped && depth != 8)
    return Error("the colour-mapped TGA picture has " + std::to_string(depth) + "-bit indices, not 8-bit");

  const int pixelBytes = (depth + 7) / 8;
  const uint64_t count = uint64_t{width} * height;
  const bool rle = imageType >= 9;
  // Enough bytes must be present for the picture: every pixel plainly, or at least one packet
  // (header and one value) per 128 pixels when run-length encoded.
  const uint64_t minimum = rle ? (count + 127) / 128 * (1 + pixelBytes) : count * pixelBytes;
  if (minimum > reader.remaining())
    return Error("the TGA picture's " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels need at least " + std::to_string(minimum) + " bytes, and " +
                 std::to_string(reader.remaining()) + " are left");
  Result<Image> image = Image::Create(width, height, ChannelOrder::kBgr);
  if (!image) return image.error();

  auto toPixel = [&](const uint8_t* p) -> Pixel {
    uint32_t value = ReadValue(p, pixelBytes);
    if (mapped) {
      // Stored indices count from the map's first index.
      if (value < mapFirst || value - mapFirst >= colourMap->size()) return {0, 0, 0, 255};
      return (*colourMap)[value - mapFirst];
    }
    return ColourOf(value, depth);
  };
  const bool topDown = descriptor & 0x20;
  auto store = [&](uint64_t index, const Pixel& pixel) {
    const int x = static_cast<int>(index % width);
    const int row = static_cast<int>(index / width);
    const int y = topDown ? row : height - 1 - row;
    uint8_t* out = image->pixel(x, y);
    for (int c = 0; c < 4; ++c) out[c] = pixel[c];
  };

  if (!rle) {
    const uint8_t* p = reader.current();
    for (uint64_t i = 0; i < count; ++i, p += pixelBytes) store(i, toPixel(p));
    return image;
  }
  // Packets may run across row ends; they are read as one stream of pixels.
  uint64_t done = 0;
  while (done < count) {
    const uint8_t packet = reader.u8();
    const uint64_t run = (packet & 0x7F) + 1;
    if (!reader.ok()) return Error("the TGA picture's run-length data end before its last pixel");
    if (packet & 0x80) {
      std::span<const uint8_t> value = reader.span(pixelBytes);
      if (!reader.ok()) return Error("the TGA picture's run-length data end before its last pixel");
      const Pixel pixel = toPixel(value.data());
      for (uint64_t i = 0; i < run && done < count; ++i) store(done++, pixel);
    } else {
      for (uint64_t i = 0; i < run && done < count; ++i) {
        std::span<const uint8_t> value = reader.span(pixelBytes);
        if (!reader.ok()) return Error("the TGA picture's run-length data end before its last pixel");
        store(done++, toPixel(value.data()));
      }
    }
  }
  return image;
}

}  // namespace vantor
