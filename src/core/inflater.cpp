#include "core/inflater.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <cstring>

namespace vantor {

struct Inflater::IsalState {
  inflate_state state;
};

// zlib keeps its state and window between streams when a stream is reset rather than ended, so
// a z_stream made once serves every later stream without allocating.
struct Inflater::ZlibState {
  z_stream z{};
  bool ready = false;
  ~ZlibState() {
    if (ready) inflateEnd(&z);
  }
};

Inflater::Inflater(InflateBackend backend) : backend_(backend) {}
Inflater::~Inflater() = default;

InflateResult Inflater::inflate(std::span<const uint8_t> in, std::span<uint8_t> out) {
  if (backend_ == InflateBackend::kZlib) return inflateZlib(in, out);
  InflateResult result = inflateIsal(in, out);
  if (!result.failed) return result;
  ++zlibFallbacks_;
  return inflateZlib(in, out);
}

InflateResult Inflater::inflateIsal(std::span<const uint8_t> in, std::span<uint8_t> out) {
  if (!isal_) isal_ = std::make_unique<IsalState>();
  inflate_state& s = isal_->state;
  // The one-shot decoder writes straight into `out`. The streaming one decodes a stream that has
  // not ended (every replay block: the game flushes without a final deflate block) into its own
  // buffer and copies it out, keeping the window for a next call that never comes: a second pass
  // over every byte. Its result is taken when it is unambiguous: the whole stream, or a full
  // output with the input used up (a replay block); anything else is decoded again the old way,
  // so both give the same bytes and the same verdict.
  // Both decoders start from the same state: the whole input, the whole output.
  const auto begin = [&] {
    isal_inflate_init(&s);
    s.crc_flag = ISAL_ZLIB;
    s.next_in = const_cast<uint8_t*>(in.data());
    s.avail_in = static_cast<uint32_t>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uint32_t>(out.size());
  };
  begin();
  const int oneShot = isal_inflate_stateless(&s);
  const size_t produced = out.size() - s.avail_out;
  if (oneShot == ISAL_DECOMP_OK || (oneShot == ISAL_END_INPUT && produced == out.size())) {
    InflateResult result;
    result.produced = produced;
    result.streamEnded = oneShot == ISAL_DECOMP_OK;
    return result;
  }
  begin();
  int rc = isal_inflate(&s);
  InflateResult result;
  result.produced = out.size() - s.avail_out;
  if (rc == ISAL_INCORRECT_CHECKSUM) {
    result.badChecksum = true;
    result.streamEnded = true;
  } else if (rc < 0) {
    result.failed = true;
  } else {
    result.streamEnded = s.block_state == ISAL_BLOCK_FINISH;
  }
  return result;
}

InflateResult Inflater::inflateZlib(std::span<const uint8_t> in, std::span<uint8_t> out) {
  if (!zlib_) zlib_ = std::make_unique<ZlibState>();
  z_stream& z = zlib_->z;
  InflateResult result;
  if (!zlib_->ready) {
    if (inflateInit(&z) != Z_OK) {
      result.failed = true;
      return result;
    }
    zlib_->ready = true;
  } else {
    inflateReset(&z);
  }
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = ::inflate(&z, Z_FINISH);
  result.produced = out.size() - z.avail_out;
  if (rc == Z_STREAM_END) {
    result.streamEnded = true;
  } else if (rc == Z_DATA_ERROR && z.msg && std::strcmp(z.msg, "incorrect data check") == 0) {
    result.badChecksum = true;
    result.streamEnded = true;
  } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
    result.failed = true;
  }
  return result;
}

}  // namespace vantor
