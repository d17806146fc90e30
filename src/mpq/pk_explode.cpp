// PKWARE DCL explode.
//
// The bit stream is read least significant bit first. Each token starts with one bit: 0 is a
// literal (8 plain bits in binary mode, a Huffman code from a fixed table in ASCII mode), 1 is a
// copy: a length code with extra bits, then a distance code whose low bits follow (2 low bits for
// a copy of length 2, otherwise as many as the dictionary size names). The length value 519 ends
// the stream. The fixed Huffman codes are canonical codes over the code lengths below, written
// into the stream with every bit inverted.

#include <array>

#include "mpq/mpq_codecs.h"

namespace vantor::mpq {
namespace {

// Code lengths, run-length coded: each byte is (repeat - 1) << 4 | length.
constexpr uint8_t kLiteralLengths[] = {
    11, 124, 8, 7, 28, 7, 188, 13, 76, 4, 10, 8, 12, 10, 12, 10, 8, 23, 8, 9, 7, 6, 7, 8, 7, 6,
    55, 8, 23, 24, 12, 11, 7, 9, 11, 12, 6, 7, 22, 5, 7, 24, 6, 11, 9, 6, 7, 22, 7, 11, 38, 7,
    9, 8, 25, 11, 8, 11, 9, 12, 8, 12, 5, 38, 5, 38, 5, 11, 7, 5, 6, 21, 6, 10, 53, 8, 7, 24,
    10, 27, 44, 253, 253, 253, 252, 252, 252, 13, 12, 45, 12, 45, 12, 61, 12, 45, 44, 173};
constexpr uint8_t kLengthLengths[] = {2, 35, 36, 53, 38, 23};
constexpr uint8_t kDistanceLengths[] = {2, 20, 53, 230, 247, 151, 248};
constexpr uint16_t kLengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr uint8_t kLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kMaxBits = 13;

// A canonical code: the number of codes per length and the symbols in code order.
struct Code {
  std::array<uint16_t, kMaxBits + 1> count{};
  std::array<uint16_t, 256> symbol{};
};

constexpr Code BuildCode(const uint8_t* rle, size_t rleSize) {
  Code code;
  std::array<uint8_t, 256> lengths{};
  size_t n = 0;
  for (size_t i = 0; i < rleSize; ++i)
    for (int r = (rle[i] >> 4) + 1; r > 0; --r) lengths[n++] = rle[i] & 15;
  for (size_t s = 0; s < n; ++s) code.count[lengths[s]]++;
  std::array<uint16_t, kMaxBits + 2> offset{};
  for (int len = 1; len <= kMaxBits; ++len) offset[len + 1] = offset[len] + code.count[len];
  for (size_t s = 0; s < n; ++s)
    if (lengths[s]) code.symbol[offset[lengths[s]]++] = static_cast<uint16_t>(s);
  code.count[0] = 0;
  return code;
}

constexpr Code kLiteralCode = BuildCode(kLiteralLengths, sizeof kLiteralLengths);
constexpr Code kLengthCode = BuildCode(kLengthLengths, sizeof kLengthLengths);
constexpr Code kDistanceCode = BuildCode(kDistanceLengths, sizeof kDistanceLengths);

class BitInput {
 public:
  explicit BitInput(std::span<const uint8_t> in) : in_(in) {}
  // Returns false when the input runs out.
  bool bits(int n, uint32_t& value) {
    while (have_ < n) {
      if (pos_ >= in_.size()) return false;
      buffer_ |= static_cast<uint32_t>(in_[pos_++]) << have_;
      have_ += 8;
    }
    value = buffer_ & ((1u << n) - 1);
    buffer_ >>= n;
    have_ -= n;
    return true;
  }
  bool decode(const Code& code, int& symbol) {
    int value = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      uint32_t bit;
      if (!bits(1, bit)) return false;
      value |= static_cast<int>(bit ^ 1);
      int count = code.count[len];
      if (value - first < count) {
        symbol = code.symbol[index + value - first];
        return true;
      }
      index += count;
      first = (first + count) << 1;
      value <<= 1;
    }
    return false;
  }

 private:
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  uint32_t buffer_ = 0;
  int have_ = 0;
};

}  // namespace

std::optional<size_t> Explode(std::span<const uint8_t> in, std::span<uint8_t> out) {
  if (in.size() < 2) return std::nullopt;
  int literalMode = in[0];
  int dictBits = in[1];
  if (literalMode > 1 || dictBits < 4 || dictBits > 6) return std::nullopt;
  BitInput input(in.subspan(2));
  size_t written = 0;
  for (;;) {
    uint32_t flag;
    // Some writers end without the end code once the output is complete.
    if (!input.bits(1, flag)) return written == out.size() ? std::optional<size_t>(written) : std::nullopt;
    if (flag) {
      int symbol;
      if (!input.decode(kLengthCode, symbol)) return std::nullopt;
      uint32_t extra = 0;
      if (kLengthExtra[symbol] && !input.bits(kLengthExtra[symbol], extra)) return std::nullopt;
      uint32_t length = kLengthBase[symbol] + extra;
      if (length == 519) break;
      int lowBits = length == 2 ? 2 : dictBits;
      if (!input.decode(kDistanceCode, symbol)) return std::nullopt;
      uint32_t low;
      if (!input.bits(lowBits, low)) return std::nullopt;
      size_t distance = ((static_cast<size_t>(symbol) << lowBits) | low) + 1;
      if (distance > written || length > out.size() - written) return std::nullopt;
      for (uint32_t i = 0; i < length; ++i, ++written) out[written] = out[written - distance];
    } else {
      uint32_t literal;
      if (literalMode) {
        int symbol;
        if (!input.decode(kLiteralCode, symbol)) return std::nullopt;
        literal = static_cast<uint32_t>(symbol);
      } else if (!input.bits(8, literal)) {
        return std::nullopt;
      }
      if (written >= out.size()) return std::nullopt;
      out[written++] = static_cast<uint8_t>(literal);
    }
  }
  return written;
}

}  // namespace vantor::mpq
