#pragma once
// One reading of a JPEG stream with libjpeg, shared by the JPEG pictures inside BLP textures and
// the JPEG screenshots. libjpeg reports fatal errors by a call that must not return; the reader
// turns them, a damaged stream and a stream of too many progressive scans, into an Error.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "core/error.h"

namespace vantor {

// What a decoder does with the stream. begin sees the header (it may choose out_color_space) and
// start the decompressor's output shape; either refuses the stream by returning an Error. Each
// scanline y is decoded into rowBuffer(y), which must hold output_width * output_components
// bytes (nullptr refuses), and then handed to row.
class JpegSink {
 public:
  virtual ~JpegSink() = default;
  virtual Result<void> begin(jpeg_decompress_struct& info) = 0;
  virtual Result<void> start(const jpeg_decompress_struct& info) = 0;
  virtual uint8_t* rowBuffer(JDIMENSION y) = 0;
  virtual void row(JDIMENSION y, const uint8_t* samples) = 0;
};

// Reads the stream to its end (or to the first missing scanline). An error on any libjpeg error
// (with libjpeg's message) or a refusal of the sink (with the sink's).
Result<void> ReadJpegStream(const uint8_t* data, size_t size, JpegSink& sink);

}  // namespace vantor
