#pragma once
// Test support: writes PKWARE DCL "implode" streams token by token (literals, copies, end), so
// that explode can be tested against streams built from the format description.

#include <cstdint>
#include <vector>

namespace vantor::test {

class ImplodeWriter {
 public:
  // ascii: literals coded with the fixed ASCII table; dictBits 4, 5 or 6 (1024/2048/4096).
  ImplodeWriter(bool ascii, int dictBits);
  void literal(uint8_t byte);
  // A copy of `length` (2..518) bytes from `distance` (1..) bytes back.
  void copy(int length, int distance);
  // The end code; returns the finished stream.
  std::vector<uint8_t> finish();
  // Raw bits, least significant first (for corrupt streams).
  void bits(uint32_t value, int count);

  // A whole buffer as literals plus greedy copies (a small reference compressor).
  static std::vector<uint8_t> Compress(const std::vector<uint8_t>& data, bool ascii, int dictBits);

 private:
  void code(int symbol, const std::vector<uint16_t>& codes, const std::vector<uint8_t>& lengths);
  void length(int len);
  bool ascii_;
  int dictBits_;
  std::vector<uint8_t> out_;
  uint32_t buffer_ = 0;
  int have_ = 0;
};

}  // namespace vantor::test
