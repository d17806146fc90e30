// BLP1: Warcraft III's texture format. A 156-byte header (signature, compression, alpha bits,
// width, height, picture type, mipmap flag, 16 mipmap offsets, 16 mipmap sizes), then either a
// 256-entry palette (paletted) or a shared JPEG header (JPEG). Only mipmap 0 is decoded.

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "core/byte_reader.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {
namespace {

constexpr uint32_t kBlp1Signature = 0x31504C42;  // "BLP1"
constexpr size_t kBlpHeaderSize = 156;
constexpr size_t kPaletteSize = 256 * 4;
// A JPEG stream describes at most this many pixels per byte of input. Real textures carry 3-10;
// a flat baseline picture about 50; progressive end-of-band runs compress flat pictures further.
constexpr int64_t kJpegPixelsPerByte = 1024;
// Progressive JPEGs may carry any number of scans; real textures have a handful.
constexpr int kMaxJpegScans = 256;

struct BlpHeader {
  uint32_t compression = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pictureType = 0;
  uint32_t mipmapOffset = 0;
  uint32_t mipmapSize = 0;
};

std::optional<Image> DecodePaletted(std::span<const uint8_t> file, const BlpHeader& header) {
  const uint64_t count = uint64_t{header.width} * header.height;
  const bool paletteAlpha = header.pictureType == 5;
  const uint64_t needed = paletteAlpha ? count : count * 2;
  if (file.size() < kBlpHeaderSize + kPaletteSize) return std::nullopt;
  if (header.mipmapOffset > file.size() || needed > file.size() - header.mipmapOffset) return std::nullopt;
  std::optional<Image> image = Image::Create(header.width, header.height, ChannelOrder::kBgr);
  if (!image) return std::nullopt;
  const uint8_t* palette = file.data() + kBlpHeaderSize;
  const uint8_t* indices = file.data() + header.mipmapOffset;
  const uint8_t* alphas = indices + count;
  uint8_t* out = image->pixels.data();
  for (uint64_t i = 0; i < count; ++i, out += 4) {
    const uint8_t* entry = palette + indices[i] * 4;
    out[0] = entry[0];
    out[1] = entry[1];
    out[2] = entry[2];
    out[3] = paletteAlpha ? static_cast<uint8_t>(255 - entry[3]) : alphas[i];
  }
  return image;
}

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the
// decoder. Warnings (corrupt but decodable data) are kept quiet.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxJpegScans) JpegErrorExit(info);
}

// Decodes the JPEG stream into image (already sized from the BLP header). Returns false on any
// libjpeg error or a frame smaller than the picture. Kept free of C++ objects with destructors
// between setjmp and the libjpeg calls, so the jump skips nothing.
bool DecodeJpegInto(const uint8_t* data, size_t size, Image& image, std::vector<uint8_t>& row) {
  jpeg_decompress_struct info;
  JpegErrorManager errors;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JpegErrorExit;
  errors.base.output_message = JpegOutputMessage;
  jpeg_progress_mgr progress;
  progress.progress_monitor = JpegProgress;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const int64_t frameWidth = info.image_width;
  const int64_t frameHeight = info.image_height;
  if (!ImageSizeAllowed(frameWidth, frameHeight) || frameWidth * frameHeight > static_cast<int64_t>(size) * kJpegPixelsPerByte ||
      frameWidth < image.width || frameHeight < image.height || info.num_components < 1 || info.num_components > 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  const int components = info.output_components;
  if (components < 1 || components > 4 || info.output_width < static_cast<JDIMENSION>(image.width)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // The row buffer was sized by the caller for the largest frame this input allows.
  if (row.size() < static_cast<size_t>(info.output_width) * components) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  JSAMPROW rowPointer = row.data();
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    if (jpeg_read_scanlines(&info, &rowPointer, 1) != 1) break;
    if (y >= static_cast<JDIMENSION>(image.height)) continue;
    uint8_t* out = image.pixel(0, static_cast<int>(y));
    const uint8_t* in = row.data();
    for (int x = 0; x < image.width; ++x, out += 4, in += components) {
      if (components >= 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = components == 4 ? in[3] : 255;
      } else {
        // A grey picture; the second component of a two-component stream is ignored.
        out[0] = out[1] = out[2] = in[0];
        out[3] = 0;
      }
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::optional<Image> DecodeJpeg(std::span<const uint8_t> file, const BlpHeader& header) {
  ByteReader reader(file);
  reader.seek(kBlpHeaderSize);
  const uint32_t sharedSize = reader.u32();
  std::span<const uint8_t> shared = reader.span(sharedSize);
  if (!reader.ok()) return std::nullopt;
  if (header.mipmapOffset > file.size() || header.mipmapSize > file.size() - header.mipmapOffset) return std::nullopt;
  std::span<const uint8_t> body = file.subspan(header.mipmapOffset, header.mipmapSize);
  std::vector<uint8_t> stream;
  stream.reserve(shared.size() + body.size());
  stream.insert(stream.end(), shared.begin(), shared.end());
  stream.insert(stream.end(), body.begin(), body.end());
  if (stream.empty()) return std::nullopt;
  // Sizes are checked against the stream before the picture and the row buffer exist.
  if (uint64_t{header.width} * header.height > stream.size() * static_cast<uint64_t>(kJpegPixelsPerByte)) return std::nullopt;
  std::optional<Image> image = Image::Create(header.width, header.height, ChannelOrder::kRgb);
  if (!image) return std::nullopt;
  std::vector<uint8_t> row(static_cast<size_t>(kMaxImageSide) * 4);
  if (!DecodeJpegInto(stream.data(), stream.size(), *image, row)) return std::nullopt;
  return image;
}

}  // namespace

std::optional<Image> DecodeBlp(std::span<const uint8_t> file) {
  ByteReader reader(file);
  if (reader.u32() != kBlp1Signature) return std::nullopt;
  BlpHeader header;
  header.compression = reader.u32();
  reader.u32();  // alpha bits: the picture type decides how alpha is stored
  header.width = reader.u32();
  header.height = reader.u32();
  header.pictureType = reader.u32();
  reader.u32();  // has mipmaps
  header.mipmapOffset = reader.u32();
  reader.skip(15 * 4);
  header.mipmapSize = reader.u32();
  reader.skip(15 * 4);
  if (!reader.ok()) return std::nullopt;
  if (!ImageSizeAllowed(header.width, header.height)) return std::nullopt;
  if (header.compression == 0) return DecodeJpeg(file, header);
  return DecodePaletted(file, header);
}

}  // namespace vantor
