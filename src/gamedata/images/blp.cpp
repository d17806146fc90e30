// BLP1: Warcraft III's texture format. A 156-byte header (signature, compression, alpha bits,
// width, height, picture type, mipmap flag, 16 mipmap offsets, 16 mipmap sizes), then either a
// 256-entry palette (paletted) or a shared JPEG header (JPEG). Only mipmap 0 is decoded.

#include <cstring>
#include <string>

#include "core/byte_reader.h"
#include "gamedata/images/image_decoders.h"
#include "gamedata/images/jpeg_stream.h"

namespace vantor {
namespace {

constexpr uint32_t kBlp1Signature = 0x31504C42;  // "BLP1"
constexpr size_t kBlpHeaderSize = 156;
constexpr size_t kPaletteSize = 256 * 4;
// A JPEG stream describes at most this many pixels per byte of input. Real textures carry 3-10;
// a flat baseline picture about 50; progressive end-of-band runs compress flat pictures further.
constexpr int64_t kJpegPixelsPerByte = 1024;

struct BlpHeader {
  uint32_t compression = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pictureType = 0;
  uint32_t mipmapOffset = 0;
  uint32_t mipmapSize = 0;
};

Result<Image> DecodePaletted(std::span<const uint8_t> file, const BlpHeader& header) {
  const uint64_t count = uint64_t{header.width} * header.height;
  const bool paletteAlpha = header.pictureType == 5;
  const uint64_t needed = paletteAlpha ? count : count * 2;
  if (file.size() < kBlpHeaderSize + kPaletteSize) return Error("the BLP texture's palette is cut short");
  if (header.mipmapOffset > file.size() || needed > file.size() - header.mipmapOffset)
    return Error("the BLP texture's pixels (" + std::to_string(needed) + " bytes at " +
                 std::to_string(header.mipmapOffset) + ") lie past the end of its " + std::to_string(file.size()) +
                 " bytes");
  Result<Image> image = Image::Create(header.width, header.height, ChannelOrder::kBgr);
  if (!image) return image.error();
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

// A BLP texture's JPEG into the picture already sized from the BLP header. The frame may be
// larger than the picture (its rows and columns beyond are dropped), never smaller. The
// components are stored blue, green, red, alpha, without a colour transform.
class BlpJpeg : public JpegSink {
 public:
  BlpJpeg(Image& image, std::vector<uint8_t>& row, size_t streamSize) : image_(image), row_(row), streamSize_(streamSize) {}

  Result<void> begin(jpeg_decompress_struct& info) override {
    const int64_t width = info.image_width, height = info.image_height;
    const std::string frame = "the JPEG frame of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (Result<void> size = CheckImageSize(width, height); !size)
      return Error("in the JPEG data, " + size.error().message());
    if (width * height > static_cast<int64_t>(streamSize_) * kJpegPixelsPerByte)
      return Error(frame + " is more than its " + std::to_string(streamSize_) + " bytes can hold");
    if (width < image_.width || height < image_.height)
      return Error(frame + " is smaller than the BLP texture's " + std::to_string(image_.width) + " x " +
                   std::to_string(image_.height));
    return {};
  }
  Result<void> start(const jpeg_decompress_struct& info) override {
    components_ = info.output_components;
    if (components_ < 1 || components_ > 4)
      return Error("the JPEG picture comes out in " + std::to_string(components_) + " components");
    // The row buffer was sized by the caller for the largest frame this input allows.
    if (info.output_width < static_cast<JDIMENSION>(image_.width) ||
        row_.size() < static_cast<size_t>(info.output_width) * components_)
      return Error("the JPEG picture comes out " + std::to_string(info.output_width) +
                   " pixels wide, which does not fit the BLP texture");
    return {};
  }
  uint8_t* rowBuffer(JDIMENSION) override { return row_.data(); }
  void row(JDIMENSION y, const uint8_t* in) override {
    if (y >= static_cast<JDIMENSION>(image_.height)) return;
    uint8_t* out = image_.pixel(0, static_cast<int>(y));
    for (int x = 0; x < image_.width; ++x, out += 4, in += components_) {
      if (components_ >= 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = components_ == 4 ? in[3] : 255;
      } else {
        // A grey picture; the second component of a two-component stream is ignored.
        out[0] = out[1] = out[2] = in[0];
        out[3] = 0;
      }
    }
  }

 private:
  Image& image_;
  std::vector<uint8_t>& row_;
  size_t streamSize_;
  int components_ = 0;
};

Result<Image> DecodeJpeg(std::span<const uint8_t> file, const BlpHeader& header) {
  ByteReader reader(file);
  reader.seek(kBlpHeaderSize);
  const uint32_t sharedSize = reader.u32();
  std::span<const uint8_t> shared = reader.span(sharedSize);
  if (!reader.ok())
    return Error("the BLP texture's shared JPEG header (" + std::to_string(sharedSize) + " bytes) is cut short");
  if (header.mipmapOffset > file.size() || header.mipmapSize > file.size() - header.mipmapOffset)
    return Error("the BLP texture's JPEG data (" + std::to_string(header.mipmapSize) + " bytes at " +
                 std::to_string(header.mipmapOffset) + ") lie past the end of its " + std::to_string(file.size()) +
                 " bytes");
  std::span<const uint8_t> body = file.subspan(header.mipmapOffset, header.mipmapSize);
  std::vector<uint8_t> stream;
  stream.reserve(shared.size() + body.size());
  stream.insert(stream.end(), shared.begin(), shared.end());
  stream.insert(stream.end(), body.begin(), body.end());
  if (stream.empty()) return Error("the BLP texture holds no JPEG data");
  // Sizes are checked against the stream before the picture and the row buffer exist.
  if (uint64_t{header.width} * header.height > stream.size() * static_cast<uint64_t>(kJpegPixelsPerByte))
    return Error("the BLP texture's " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                 " pixels are more than its " + std::to_string(stream.size()) + " bytes of JPEG data can hold");
  Result<Image> image = Image::Create(header.width, header.height, ChannelOrder::kRgb);
  if (!image) return image.error();
  std::vector<uint8_t> row(static_cast<size_t>(kMaxImageSide) * 4);
  BlpJpeg sink(*image, row, stream.size());
  if (Result<void> read = ReadJpegStream(stream.data(), stream.size(), sink); !read) return read.error();
  return image;
}

}  // namespace

Result<Image> DecodeBlp(std::span<const uint8_t> file) {
  ByteReader reader(file);
  if (reader.u32() != kBlp1Signature) return Error("not a BLP1 texture (no \"BLP1\" at its start)");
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
  if (!reader.ok())
    return Error("the BLP header is cut short (" + std::to_string(file.size()) + " of " +
                 std::to_string(kBlpHeaderSize) + " bytes)");
  if (Result<void> size = CheckImageSize(header.width, header.height); !size) return size.error();
  if (header.compression == 0) return DecodeJpeg(file, header);
  return DecodePaletted(file, header);
}

}  // namespace vantor
