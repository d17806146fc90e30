/*
 * Writes an implode stream bit by bit: two header bytes, then literals and copies, then the end
 * code. The code tables are unpacked once, on first use, and shared by all writers. A partly
 * filled byte is carried from one token to the next, so the stream is complete only after finish()
 * has written the end code and padded that byte.
 */
#include "support/pk_implode_writer.h"

#include <algorithm>

namespace vantor::test {
namespace {

// The format's fixed code lengths, run-length coded as (repeat - 1) << 4 | length.
const uint8_t kLiteralRle[] = {
    11, 124, 8, 7, 28, 7, 188, 13, 76, 4, 10, 8, 12, 10, 12, 10, 8, 23, 8, 9, 7, 6, 7, 8, 7, 6,
    55, 8, 23, 24, 12, 11, 7, 9, 11, 12, 6, 7, 22, 5, 7, 24, 6, 11, 9, 6, 7, 22, 7, 11, 38, 7,
    9, 8, 25, 11, 8, 11, 9, 12, 8, 12, 5, 38, 5, 38, 5, 11, 7, 5, 6, 21, 6, 10, 53, 8, 7, 24,
    10, 27, 44, 253, 253, 253, 252, 252, 252, 13, 12, 45, 12, 45, 12, 61, 12, 45, 44, 173};
const uint8_t kLengthRle[] = {2, 35, 36, 53, 38, 23};
const uint8_t kDistanceRle[] = {2, 20, 53, 230, 247, 151, 248};
const int kLengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
const int kLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

struct Table {
  std::vector<uint8_t> lengths;
  std::vector<uint16_t> codes;
};

// Canonical codes: shorter codes first, equal lengths in symbol order.
Table Build(const uint8_t* rle, size_t n) {
  // The high four bits plus one are the repeat count and the low four the length: 124 is 7 * 16 +
  // 12, so 8 symbols of length 12.
  Table t;
  for (size_t i = 0; i < n; ++i)
    for (int r = (rle[i] >> 4) + 1; r > 0; --r) t.lengths.push_back(rle[i] & 15);
  t.codes.assign(t.lengths.size(), 0);
  int code = 0;
  for (int len = 1; len <= 15; ++len) {
    for (size_t s = 0; s < t.lengths.size(); ++s)
      if (t.lengths[s] == len) t.codes[s] = static_cast<uint16_t>(code++);
    // One more bit doubles the next free code. In kLengthRle symbol 0 gets 00, and the three
    // symbols of length 3 get 010, 011 and 100.
    code <<= 1;
  }
  return t;
}

const Table& Literals() {
  static const Table t = Build(kLiteralRle, sizeof kLiteralRle);
  return t;
}
const Table& Lengths() {
  static const Table t = Build(kLengthRle, sizeof kLengthRle);
  return t;
}
const Table& Distances() {
  static const Table t = Build(kDistanceRle, sizeof kDistanceRle);
  return t;
}

}  // namespace

ImplodeWriter::ImplodeWriter(bool ascii, int dictBits) : ascii_(ascii), dictBits_(dictBits) {
  out_.push_back(ascii ? 1 : 0);
  out_.push_back(static_cast<uint8_t>(dictBits));
}

void ImplodeWriter::bits(uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    buffer_ |= ((value >> i) & 1u) << have_;
    if (++have_ == 8) {
      out_.push_back(static_cast<uint8_t>(buffer_));
      buffer_ = 0;
      have_ = 0;
    }
  }
}

// Codes go into the stream most significant bit first, every bit inverted.
void ImplodeWriter::code(int symbol, const std::vector<uint16_t>& codes, const std::vector<uint8_t>& lengths) {
  int len = lengths[symbol];
  for (int i = len - 1; i >= 0; --i) bits(((codes[symbol] >> i) & 1u) ^ 1u, 1);
}

void ImplodeWriter::literal(uint8_t byte) {
  bits(0, 1);
  if (ascii_) code(byte, Literals().codes, Literals().lengths);
  else bits(byte, 8);
}

void ImplodeWriter::length(int len) {
  for (int s = 0; s < 16; ++s) {
    // Length 11 falls under base 10 with one extra bit, which is then 1. A length outside 2 to 519
    // writes nothing.
    if (len >= kLengthBase[s] && len < kLengthBase[s] + (1 << kLengthExtra[s])) {
      code(s, Lengths().codes, Lengths().lengths);
      bits(static_cast<uint32_t>(len - kLengthBase[s]), kLengthExtra[s]);
      return;
    }
  }
}

void ImplodeWriter::copy(int len, int distance) {
  bits(1, 1);
  length(len);
  // Copies of length 2 keep only 2 low distance bits, so they reach back 256 bytes at most. With 6
  // low bits, distance 1000 is stored as 999: symbol 15 and low bits 39.
  int low = len == 2 ? 2 : dictBits_;
  uint32_t d = static_cast<uint32_t>(distance - 1);
  code(static_cast<int>(d >> low), Distances().codes, Distances().lengths);
  bits(d & ((1u << low) - 1), low);
}

std::vector<uint8_t> ImplodeWriter::finish() {
  bits(1, 1);
  // 519 is the largest length the codes can express and serves as the end code, so real copies
  // stop at 518.
  length(519);
  if (have_) bits(0, 8 - have_);
  return out_;
}

std::vector<uint8_t> ImplodeWriter::Compress(const std::vector<uint8_t>& data, bool ascii, int dictBits) {
  ImplodeWriter w(ascii, dictBits);
  size_t window = size_t{64} << dictBits;
  size_t i = 0;
  while (i < data.size()) {
    int bestLen = 0, bestDist = 0;
    size_t from = i > window ? i - window : 0;
    for (size_t j = from; j < i; ++j) {
      // The match may run past i into the bytes it is producing: "aaaa" becomes one literal and a
      // copy of length 3 from distance 1.
      int len = 0;
      while (i + len < data.size() && len < 518 && data[j + len] == data[i + len]) ++len;
      int dist = static_cast<int>(i - j);
      if (len == 2 && dist > 256) continue;
      // Among equally long matches the first one found stays, which is the farthest back.
      if (len > bestLen) {
        bestLen = len;
        bestDist = dist;
      }
    }
    if (bestLen >= 2) {
      w.copy(bestLen, bestDist);
      i += bestLen;
    } else {
      w.literal(data[i++]);
    }
  }
  return w.finish();
}

}  // namespace vantor::test
