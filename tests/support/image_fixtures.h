#pragma once
// Small pictures built byte by byte for the image tests: BLP (paletted and JPEG), TGA, GIF with
// a real LZW encoder, and an in-memory file source.

#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/byte_writer.h"
#include "core/text.h"
#include "gamedata/file_source.h"
#include "gamedata/images/icon_store.h"

namespace vantor::test {

using Bytes = std::vector<uint8_t>;

// Pixels whose colour differs clearly (by more than 40 in some channel) between two pictures of
// the same size.
inline int DifferingPixels(const Image& a, const Image& b) {
  int count = 0;
  for (size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 40) {
        ++count;
        break;
      }
  return count;
}

// Files kept in memory under '\'-separated names, matched without regard to case.
class MemoryFiles : public FileSource, public ResourceSink {
 public:
  void add(std::string name, Bytes data) {
    std::string key = AsciiLowerCopy(name);
    files_[key] = {std::move(name), std::move(data)};
  }
  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override {
    auto it = files_.find(AsciiLowerCopy(name));
    if (it == files_.end()) return false;
    out = it->second.second;
    return true;
  }
  std::vector<std::string> listFiles() const override {
    std::vector<std::string> names;
    for (const auto& [key, file] : files_) names.push_back(file.first);
    return names;
  }
  bool writeFile(std::string_view name, std::span<const uint8_t> data) override {
    ++writes;
    add(std::string(name), Bytes(data.begin(), data.end()));
    return true;
  }
  int writes = 0;

 private:
  std::map<std::string, std::pair<std::string, Bytes>> files_;
};

// The 156-byte BLP1 header with mipmap 0 at offset/size.
inline void WriteBlpHeader(ByteWriter& w, uint32_t compression, uint32_t width, uint32_t height, uint32_t pictureType,
                           uint32_t offset, uint32_t size) {
  w.bytes("BLP1", 4);
  w.u32(compression);
  w.u32(8);  // alpha bits
  w.u32(width);
  w.u32(height);
  w.u32(pictureType);
  w.u32(1);
  w.u32(offset);
  for (int i = 1; i < 16; ++i) w.u32(0);
  w.u32(size);
  for (int i = 1; i < 16; ++i) w.u32(0);
}

// A paletted BLP: palette entries are 4 bytes (blue, green, red, alpha); alphas are appended
// after the indices unless empty.
inline Bytes MakePalettedBlp(uint32_t width, uint32_t height, uint32_t pictureType, const std::vector<uint32_t>& palette,
                             const Bytes& indices, const Bytes& alphas) {
  Bytes out;
  ByteWriter w(out);
  WriteBlpHeader(w, 1, width, height, pictureType, 156 + 1024, static_cast<uint32_t>(indices.size()));
  for (int i = 0; i < 256; ++i) w.u32(i < static_cast<int>(palette.size()) ? palette[i] : 0);
  w.bytes(indices);
  w.bytes(alphas);
  return out;
}

// A JPEG of `components` components (1, 3 or 4) stored without colour transform, as the game's
// BLP files store blue, green, red, alpha.
inline Bytes MakeJpeg(int width, int height, int components, const Bytes& samples) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 4 ? JCS_CMYK : components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  if (components == 3) jpeg_set_colorspace(&info, JCS_YCbCr);
  info.write_Adobe_marker = FALSE;
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(samples.data()) + static_cast<size_t>(info.next_scanline) * width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return jpeg;
}

// A JPEG BLP; the stream is split into a shared header part and the mipmap at `split`.
inline Bytes MakeJpegBlp(uint32_t width, uint32_t height, const Bytes& jpeg, size_t split) {
  split = std::min(split, jpeg.size());
  Bytes out;
  ByteWriter w(out);
  const uint32_t offset = static_cast<uint32_t>(156 + 4 + split);
  WriteBlpHeader(w, 0, width, height, 5, offset, static_cast<uint32_t>(jpeg.size() - split));
  w.u32(static_cast<uint32_t>(split));
  w.bytes(jpeg.data(), jpeg.size());
  return out;
}

struct TgaHeader {
  uint8_t imageType = 2;
  uint8_t mapType = 0;
  uint16_t mapFirst = 0;
  uint16_t mapLength = 0;
  uint8_t mapDepth = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 24;
  uint8_t descriptor = 0;
  std::string id;
};

inline Bytes MakeTga(const TgaHeader& h, const Bytes& colourMap, const Bytes& data) {
  Bytes out;
  ByteWriter w(out);
  w.u8(static_cast<uint8_t>(h.id.size()));
  w.u8(h.mapType);
  w.u8(h.imageType);
  w.u16(h.mapFirst);
  w.u16(h.mapLength);
  w.u8(h.mapDepth);
  w.u16(0);
  w.u16(0);
  w.u16(h.width);
  w.u16(h.height);
  w.u8(h.depth);
  w.u8(h.descriptor);
  w.bytes(h.id.data(), h.id.size());
  w.bytes(colourMap);
  w.bytes(data);
  return out;
}

// LZW as GIF writes it: codes from minimumSize + 1 bits growing to 12, a clear code first and
// whenever the table is full, an end code last.
inline Bytes EncodeLzw(const Bytes& indices, int minimumSize) {
  Bytes out;
  uint32_t bits = 0;
  int bitCount = 0;
  int codeSize = minimumSize + 1;
  auto emit = [&](int code) {
    bits |= static_cast<uint32_t>(code) << bitCount;
    bitCount += codeSize;
    while (bitCount >= 8) {
      out.push_back(static_cast<uint8_t>(bits));
      bits >>= 8;
      bitCount -= 8;
    }
  };
  const int clear = 1 << minimumSize;
  std::map<std::pair<int, int>, int> table;
  int next = clear + 2;
  emit(clear);
  int current = -1;
  for (uint8_t index : indices) {
    if (current < 0) {
      current = index;
      continue;
    }
    auto it = table.find({current, index});
    if (it != table.end()) {
      current = it->second;
      continue;
    }
    emit(current);
    if (next < 4096) {
      table[{current, index}] = next++;
      if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
    } else {
      emit(clear);
      table.clear();
      next = clear + 2;
      codeSize = minimumSize + 1;
    }
    current = index;
  }
  if (current >= 0) emit(current);
  emit(clear + 1);
  if (bitCount > 0) out.push_back(static_cast<uint8_t>(bits));
  return out;
}

// A GIF89a with a global colour table (red, green, blue triples), an extension block, and one
// image; localTable replaces the global one for the image when not empty.
inline Bytes MakeGif(uint16_t width, uint16_t height, const Bytes& globalTable, const Bytes& localTable,
                     const Bytes& indices, int minimumSize = 2) {
  Bytes out;
  ByteWriter w(out);
  auto tableFlags = [](const Bytes& table) -> uint8_t {
    if (table.empty()) return 0;
    int n = 0;
    while ((size_t{3} << (n + 1)) < table.size()) ++n;
    return static_cast<uint8_t>(0x80 | n);
  };
  w.bytes("GIF89a", 6);
  w.u16(width);
  w.u16(height);
  w.u8(tableFlags(globalTable));
  w.u8(0);
  w.u8(0);
  w.bytes(globalTable);
  // A graphic control extension, which the decoder skips.
  const uint8_t extension[] = {'!', 0xF9, 4, 0, 0, 0, 0, 0};
  w.bytes(extension, sizeof extension);
  w.u8(',');
  w.u16(0);
  w.u16(0);
  w.u16(width);
  w.u16(height);
  w.u8(tableFlags(localTable));
  w.bytes(localTable);
  w.u8(static_cast<uint8_t>(minimumSize));
  Bytes lzw = EncodeLzw(indices, minimumSize);
  for (size_t pos = 0; pos < lzw.size(); pos += 255) {
    const size_t n = std::min<size_t>(255, lzw.size() - pos);
    w.u8(static_cast<uint8_t>(n));
    w.bytes(lzw.data() + pos, n);
  }
  w.u8(0);
  w.u8(';');
  return out;
}

// A raw RGB ("GMIB") icon of one colour.
inline Bytes MakeRawRgb(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  Bytes out;
  ByteWriter w(out);
  w.bytes("GMIB", 4);
  w.u32(width);
  w.u32(height);
  for (uint32_t i = 0; i < width * height; ++i) {
    w.u8(r);
    w.u8(g);
    w.u8(b);
  }
  return out;
}

}  // namespace vantor::test
