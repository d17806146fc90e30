#pragma once
// Inflating zlib streams (a 2-byte header, deflate blocks, an Adler-32 trailer): the blocks of a
// replay and the compressed sectors of MPQ archives.
//
// ISA-L's inflater does the work: on replay blocks it is about 1.7 times as fast as zlib and gives
// the same bytes. zlib takes over for a stream that ISA-L refuses, so a stream that zlib accepts
// is never lost to the faster path. An Inflater keeps its state between calls and allocates
// nothing after its first use; one Inflater per thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vantor {

enum class InflateBackend {
  kIsal,  // ISA-L, zlib where ISA-L refuses the stream
  kZlib,  // zlib only (benchmarks, comparisons)
};

struct InflateResult {
  size_t produced = 0;       // bytes written to the output
  bool streamEnded = false;  // the final deflate block and the trailer were read
  bool badChecksum = false;  // the data are complete but the Adler-32 trailer does not match
  bool failed = false;       // the stream is damaged: produced holds what came before the fault
};

class Inflater {
 public:
  explicit Inflater(InflateBackend backend = InflateBackend::kIsal);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates `in` into `out` until the output is full, the input runs out or the stream ends.
  // Replay blocks end without a final deflate block: for them only `produced` counts.
  InflateResult inflate(std::span<const uint8_t> in, std::span<uint8_t> out);

  InflateBackend backend() const { return backend_; }
  // Streams that ISA-L refused and zlib inflated instead (all calls so far).
  uint64_t zlibFallbacks() const { return zlibFallbacks_; }

 private:
  struct IsalState;
  struct ZlibState;
  InflateResult inflateIsal(std::span<const uint8_t> in, std::span<uint8_t> out);
  InflateResult inflateZlib(std::span<const uint8_t> in, std::span<uint8_t> out);

  InflateBackend backend_;
  std::unique_ptr<IsalState> isal_;
  std::unique_ptr<ZlibState> zlib_;
  uint64_t zlibFallbacks_ = 0;
};

}  // namespace vantor
