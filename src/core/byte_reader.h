#pragma once
// Bounds-checked little-endian reading of binary data (replays, archives, images).
// A read past the end never touches memory outside the buffer: it returns 0, leaves the
// position at the end and clears ok(), so a decoder can check once after a group of reads.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace vantor {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
  ByteReader(const uint8_t* data, size_t size) : data_(data, size) {}

  size_t size() const { return data_.size(); }
  size_t pos() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }
  bool atEnd() const { return pos_ >= data_.size(); }
  bool ok() const { return ok_; }
  bool canRead(size_t n) const { return n <= remaining(); }
  std::span<const uint8_t> data() const { return data_; }
  const uint8_t* current() const { return data_.data() + pos_; }

  // Moves to an absolute position; a position beyond the end fails and goes to the end.
  bool seek(size_t pos) {
    if (pos > data_.size()) return fail();
    pos_ = pos;
    return true;
  }
  bool skip(size_t n) {
    if (!canRead(n)) return fail();
    pos_ += n;
    return true;
  }

  uint8_t u8() {
    if (!canRead(1)) return fail(), 0;
    return data_[pos_++];
  }
  uint16_t u16() {
    if (!canRead(2)) return fail(), 0;
    uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t u32() {
    if (!canRead(4)) return fail(), 0;
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                 (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  uint64_t u64() {
    uint64_t lo = u32();
    uint64_t hi = u32();
    return lo | (hi << 32);
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() {
    uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // Copies n bytes; fails (copying nothing) when fewer remain.
  bool bytes(void* out, size_t n) {
    if (!canRead(n)) return fail();
    std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  std::span<const uint8_t> span(size_t n) {
    if (!canRead(n)) return fail(), std::span<const uint8_t>{};
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  // A zero-terminated string; the terminator is consumed. Without a terminator the rest
  // of the buffer is returned and ok() turns false.
  std::string_view cstring() {
    const uint8_t* begin = data_.data() + pos_;
    const void* nul = std::memchr(begin, 0, remaining());
    if (!nul) {
      std::string_view rest(reinterpret_cast<const char*>(begin), remaining());
      pos_ = data_.size();
      fail();
      return rest;
    }
    size_t len = static_cast<const uint8_t*>(nul) - begin;
    pos_ += len + 1;
    return {reinterpret_cast<const char*>(begin), len};
  }

 private:
  bool fail() {
    ok_ = false;
    pos_ = data_.size();
    return false;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace vantor
