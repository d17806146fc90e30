#pragma once
// Little-endian appending to a growable byte buffer (replay writer, archive writer, tests).

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace vantor {

class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::vector<uint8_t>& target) : out_(&target) {}
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  std::vector<uint8_t>& buffer() { return *out_; }
  size_t size() const { return out_->size(); }

  void u8(uint8_t v) { out_->push_back(v); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  void f32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    u32(bits);
  }
  void bytes(std::span<const uint8_t> data) { out_->insert(out_->end(), data.begin(), data.end()); }
  void bytes(const void* data, size_t n) {
    auto p = static_cast<const uint8_t*>(data);
    out_->insert(out_->end(), p, p + n);
  }
  // The text and its zero terminator.
  void cstring(std::string_view s) {
    bytes(s.data(), s.size());
    u8(0);
  }
  // Overwrites four bytes at an earlier position (sizes known only after the payload).
  void patchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*out_)[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void patchU16(size_t at, uint16_t v) {
    (*out_)[at] = static_cast<uint8_t>(v);
    (*out_)[at + 1] = static_cast<uint8_t>(v >> 8);
  }

 private:
  std::vector<uint8_t> own_;
  std::vector<uint8_t>* out_ = &own_;
};

}  // namespace vantor
