/*
 * Runs the same zlib streams through both inflate backends and expects the same verdict from each.
 * Sample makes repeatable input and Deflate packs it with zlib itself; the tests then damage or
 * shorten the packed bytes before handing them to Inflater. The result keeps three things apart:
 * how many bytes came out, whether the stream reached its end, and whether its checksum was wrong.
 * All the data can therefore be there although the stream never ended.
 */
#include "core/inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace vantor {
namespace {

// A fixed seed gives the same bytes on every run. Every seventh byte is the generator's top byte,
// as its low bits repeat quickly; the rest cycle through 13 letters.
std::vector<uint8_t> Sample(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    v[i] = static_cast<uint8_t>(i % 7 == 0 ? (x >> 24) : 'a' + i % 13);  // compressible, not trivial
  }
  return v;
}

// A zlib stream of `plain`: finished (final block and Adler-32), or, as the game writes replay
// blocks, flushed but never finished.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plain, bool finish) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
  // deflate is called just once, so the buffer must hold the whole result; the extra 64 bytes
  // leave room for the flush marker.
  std::vector<uint8_t> out(compressBound(plain.size()) + 64);
  z.next_in = const_cast<Bytef*>(plain.data());
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // A sync flush pushes out all pending input up to a byte boundary but writes no final block and
  // no Adler-32.
  deflate(&z, finish ? Z_FINISH : Z_SYNC_FLUSH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The last three fields are the expected outcome. complete means that all plain bytes came out,
// which also holds for a wrong or absent trailer.
struct Case {
  const char* name;
  bool finish;
  int damage;  // 0 none, 1 the last trailer byte, 2 a byte in the middle of the data, 3 the trailer cut
               // off, 4 the stream cut in the middle
  bool streamEnded, badChecksum, complete;
};

TEST(Inflater, BothBackendsAgreeOnWholeUnfinishedAndDamagedStreams) {
  const auto plain = Sample(20000);
  const Case cases[] = {
      {"finished", true, 0, true, false, true},
      {"no final block (replay block)", false, 0, false, false, true},
      {"bad trailer", true, 1, true, true, true},
      {"damaged data", true, 2, false, false, false},
      {"no trailer", true, 3, false, false, true},
      {"cut in the middle", true, 4, false, false, false},
  };
  for (const Case& c : cases) {
    auto packed = Deflate(plain, c.finish);
    if (c.damage == 1) packed.back() ^= 0x55;
    if (c.damage == 2) packed[packed.size() / 2] ^= 0xFF, packed[packed.size() / 2 + 1] ^= 0xFF;
    // The Adler-32 trailer is 4 bytes, so the compressed data stays whole and only the end of the
    // stream is lost.
    if (c.damage == 3) packed.resize(packed.size() - 4);
    if (c.damage == 4) packed.resize(packed.size() / 2);
    for (InflateBackend backend : {InflateBackend::kIsal, InflateBackend::kZlib}) {
      Inflater inflater(backend);
      for (int round = 0; round < 2; ++round) {  // the state is reused between streams
        // Exactly the plain size: the end of the stream and its checksum must still be noticed
        // when no output room is left.
        std::vector<uint8_t> out(plain.size());
        InflateResult r = inflater.inflate(packed, out);
        SCOPED_TRACE(std::string(c.name) + (backend == InflateBackend::kZlib ? " zlib" : " isa-l"));
        EXPECT_EQ(r.streamEnded, c.streamEnded);
        EXPECT_EQ(r.badChecksum, c.badChecksum);
        if (c.complete) {
          EXPECT_EQ(r.produced, plain.size());
          EXPECT_EQ(out, plain);
        } else {
          EXPECT_LT(r.produced, plain.size());
        }
      }
    }
  }
}

// With room for 1000 of 5000 bytes, the buffer is filled with the correct beginning and
// streamEnded stays false, so a caller can tell a full buffer from a finished stream.
TEST(Inflater, OutputFullBeforeTheEndIsNotAnEndedStream) {
  const auto plain = Sample(5000);
  const auto packed = Deflate(plain, true);
  for (InflateBackend backend : {InflateBackend::kIsal, InflateBackend::kZlib}) {
    Inflater inflater(backend);
    std::vector<uint8_t> out(1000);
    InflateResult r = inflater.inflate(packed, out);
    EXPECT_EQ(r.produced, out.size());
    EXPECT_FALSE(r.streamEnded);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin()));
  }
}

}  // namespace
}  // namespace vantor
