#pragma once
// Pieces shared by the fuzz targets (a header, so the build's one-target-per-.cpp rule holds).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace vantor::fuzz {

// Real replays run to megabytes; a mutation of byte 100 of a 3 MB file would cost a full
// inflate. Large inputs are cut to their first 64 KB with the block count reduced to the blocks
// that are complete, so the game record and the start of the stream stay reachable at speed.
inline constexpr size_t kReplayWindow = 64 * 1024;

inline std::span<const uint8_t> ReplayWindow(const uint8_t* data, size_t size, std::vector<uint8_t>& buffer) {
  if (size <= kReplayWindow || size < 0x48) return {data, size};
  buffer.assign(data, data + kReplayWindow);
  uint32_t headerSize;
  std::memcpy(&headerSize, buffer.data() + 0x1C, 4);
  uint32_t blocks = 0;
  for (size_t at = headerSize; at + 8 <= buffer.size();) {
    size_t n = static_cast<size_t>(buffer[at] | (buffer[at + 1] << 8));
    if (at + 8 + n > buffer.size()) break;
    at += 8 + n;
    ++blocks;
  }
  uint32_t declared;
  std::memcpy(&declared, buffer.data() + 0x2C, 4);
  if (blocks < declared) std::memcpy(buffer.data() + 0x2C, &blocks, 4);
  return buffer;
}

// Small inputs that declare large sizes, the shape of files made to exhaust memory: when an
// input's header declares more blocks than it holds, its last complete block is repeated up to
// the declared count, to at most kExpandedLimit bytes (the header keeps its count). So a few
// hundred bytes stand for megabytes of blocks that each inflate to 32 KB.
inline constexpr size_t kExpandedLimit = 8 << 20;

inline std::span<const uint8_t> RepeatLastBlock(std::span<const uint8_t> in, std::vector<uint8_t>& buffer) {
  if (in.size() < 0x48) return in;
  uint32_t headerSize, declared;
  std::memcpy(&headerSize, in.data() + 0x1C, 4);
  std::memcpy(&declared, in.data() + 0x2C, 4);
  size_t at = headerSize, last = 0, lastSize = 0;
  uint32_t blocks = 0;
  while (blocks < declared && at + 8 <= in.size()) {
    size_t n = static_cast<size_t>(in[at] | (in[at + 1] << 8));
    if (at + 8 + n > in.size()) break;
    last = at;
    lastSize = 8 + n;
    at += lastSize;
    ++blocks;
  }
  if (blocks == 0 || blocks >= declared) return in;
  buffer.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
  std::vector<uint8_t> block(in.begin() + static_cast<std::ptrdiff_t>(last),
                             in.begin() + static_cast<std::ptrdiff_t>(last + lastSize));
  for (; blocks < declared && buffer.size() + lastSize <= kExpandedLimit; ++blocks)
    buffer.insert(buffer.end(), block.begin(), block.end());
  return buffer;
}

// For LLVMFuzzerInitialize: the first folder argument is the corpus libFuzzer writes to; when it
// is empty, writeSeeds fills it with inputs the target builds itself.
template <class WriteSeeds>
void SeedEmptyCorpus(int argc, char** argv, WriteSeeds&& writeSeeds) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-') continue;
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      if (std::filesystem::is_empty(arg, ec)) writeSeeds(std::filesystem::path(arg));
      break;
    }
  }
}

}  // namespace vantor::fuzz
