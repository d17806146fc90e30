// GIF87a/GIF89a, first image only: screen descriptor, optional global colour table, extension
// blocks (skipped), image descriptor with optional local colour table, then LZW-compressed
// colour indices in length-prefixed sub-blocks. Interlaced rows are taken in stored order.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/byte_reader.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {
namespace {

constexpr int kMaxCodes = 4096;

// Reads a colour table of 2^(n+1) entries when the flag byte says there is one.
bool ReadColourTable(ByteReader& reader, uint8_t flags, std::span<const uint8_t>& table) {
  if (!(flags & 0x80)) return true;
  table = reader.span(size_t{3} << ((flags & 7) + 1));
  return reader.ok();
}

// Concatenates sub-blocks up to the zero-length terminator (or the end of the file).
void ReadSubBlocks(ByteReader& reader, std::vector<uint8_t>* out) {
  while (!reader.atEnd()) {
    const uint8_t length = reader.u8();
    if (length == 0) return;
    std::span<const uint8_t> block = reader.span(std::min<size_t>(length, reader.remaining()));
    if (out) out->insert(out->end(), block.begin(), block.end());
  }
}

// LZW with clear and end codes and codes growing from minimumSize + 1 up to 12 bits. Writes at
// most out.size() indices and returns how many were written.
size_t DecodeLzw(std::span<const uint8_t> data, int minimumSize, std::span<uint8_t> out) {
  std::array<uint16_t, kMaxCodes> prefix{};
  std::array<uint8_t, kMaxCodes> suffix{};
  std::array<uint8_t, kMaxCodes> first{};
  std::array<uint8_t, kMaxCodes> stack{};
  const int clear = 1 << minimumSize;
  const int end = clear + 1;
  for (int i = 0; i < clear; ++i) {
    suffix[i] = static_cast<uint8_t>(i);
    first[i] = static_cast<uint8_t>(i);
  }
  int codeSize = minimumSize + 1;
  int next = clear + 2;
  int previous = -1;
  size_t written = 0;
  uint32_t bits = 0;
  int bitCount = 0;
  size_t pos = 0;
  while (written < out.size()) {
    while (bitCount < codeSize && pos < data.size()) {
      bits |= static_cast<uint32_t>(data[pos++]) << bitCount;
      bitCount += 8;
    }
    if (bitCount < codeSize) break;
    const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    if (code == clear) {
      codeSize = minimumSize + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (previous < 0) {
      if (code >= clear) break;  // the first code after a clear must be a plain index
      out[written++] = static_cast<uint8_t>(code);
      previous = code;
      continue;
    }
    int current = code;
    int depth = 0;
    uint8_t firstOfCode;
    if (code < next) {
      firstOfCode = first[code];
    } else if (code == next) {
      // The code being defined right now: the previous string plus its own first index.
      firstOfCode = first[previous];
      stack[depth++] = firstOfCode;
      current = previous;
    } else {
      break;  // a code that cannot exist yet: corrupt data
    }
    while (current >= clear && depth < kMaxCodes) {
      stack[depth++] = suffix[current];
      current = prefix[current];
    }
    if (depth < kMaxCodes) stack[depth++] = static_cast<uint8_t>(current);
    while (depth > 0 && written < out.size()) out[written++] = stack[--depth];
    if (next < kMaxCodes) {
      prefix[next] = static_cast<uint16_t>(previous);
      suffix[next] = firstOfCode;
      first[next] = first[previous];
      ++next;
      if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    previous = code;
  }
  return written;
}

}  // namespace

Result<Image> DecodeGif(std::span<const uint8_t> file) {
  if (file.size() < 6 || (std::memcmp(file.data(), "GIF87a", 6) && std::memcmp(file.data(), "GIF89a", 6)))
    return Error("not a GIF picture (no \"GIF87a\" or \"GIF89a\" at its start)");
  if (file.size() < 13) return Error("the GIF screen descriptor is cut short");
  ByteReader reader(file);
  reader.skip(6);
  reader.u16();  // screen width
  reader.u16();  // screen height
  const uint8_t screenFlags = reader.u8();
  reader.u8();  // background colour
  reader.u8();  // aspect ratio
  std::span<const uint8_t> globalTable;
  if (!ReadColourTable(reader, screenFlags, globalTable)) return Error("the GIF global colour table is cut short");
  while (reader.ok() && !reader.atEnd()) {
    const uint8_t introducer = reader.u8();
    if (introducer == '!') {
      reader.u8();  // extension label
      ReadSubBlocks(reader, nullptr);
      continue;
    }
    if (introducer == ';') return Error("the GIF file ends before its first image");
    if (introducer != ',')
      return Error("the GIF file has an unknown block (" + std::to_string(introducer) + ") before its first image");
    reader.u16();  // left
    reader.u16();  // top
    const uint16_t width = reader.u16();
    const uint16_t height = reader.u16();
    const uint8_t imageFlags = reader.u8();
    std::span<const uint8_t> localTable;
    if (!ReadColourTable(reader, imageFlags, localTable)) return Error("the GIF image's colour table is cut short");
    const std::span<const uint8_t> table = localTable.empty() ? globalTable : localTable;
    if (table.empty()) return Error("the GIF image has no colour table");
    const uint8_t minimumSize = reader.u8();
    if (!reader.ok()) return Error("the GIF image descriptor is cut short");
    if (minimumSize < 2 || minimumSize > 9)
      return Error("the GIF image's LZW code size " + std::to_string(minimumSize) + " is not 2-9");
    if (Result<void> size = CheckImageSize(width, height); !size) return size.error();
    std::vector<uint8_t> data;
    ReadSubBlocks(reader, &data);
    // n codes of at least minimumSize + 1 bits each yield at most n * min(n, 4096) indices:
    // a picture larger than that cannot be in the data.
    const uint64_t codes = data.size() * 8 / (minimumSize + 1);
    const uint64_t most = codes * std::min<uint64_t>(codes, kMaxCodes);
    const uint64_t count = uint64_t{width} * height;
    if (count > most)
      return Error("the GIF image's " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels are more than its " + std::to_string(data.size()) + " bytes of data can hold");
    Result<Image> image = Image::Create(width, height, ChannelOrder::kRgb);
    if (!image) return image.error();
    std::vector<uint8_t> indices(count);
    const size_t decoded = DecodeLzw(data, minimumSize, indices);
    const size_t entries = table.size() / 3;
    uint8_t* out = image->pixels.data();
    for (size_t i = 0; i < decoded; ++i, out += 4) {
      if (indices[i] < entries) std::memcpy(out, table.data() + indices[i] * 3, 3);
      out[3] = 255;
    }
    return image;
  }
  return Error("the GIF file ends before its first image");
}

}  // namespace vantor
