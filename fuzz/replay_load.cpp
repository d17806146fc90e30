// libFuzzer target: the whole replay load (header, blocks, game record, action stream) on any
// bytes, in full and in quick mode, plus the parse of the same bytes taken as inflated data.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "replay/replay.h"
#include "replay/replay_reader.h"

namespace {

// Real replays run to megabytes; a mutation of byte 100 of a 3 MB file would cost a full
// inflate. Large inputs are cut to their first 64 KB with the block count reduced to the blocks
// that are complete, so the game record and the start of the stream stay reachable at speed.
constexpr size_t kWindow = 64 * 1024;

std::span<const uint8_t> Window(const uint8_t* data, size_t size, std::vector<uint8_t>& buffer) {
  if (size <= kWindow || size < 0x48) return {data, size};
  buffer.assign(data, data + kWindow);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  // Reused like a real caller does: buffers and the arena carry over between inputs.
  static ReplayReader reader;
  static auto replay = std::make_unique<Replay>();
  static std::vector<uint8_t> buffer;

  ReplayLoadOptions options;
  options.quick = size > 0 && (data[size - 1] & 1);
  replay->reset();
  (void)reader.load(*replay, Window(data, size, buffer), options);

  // The bytes as the decompressed data of a replay of some patch: reaches the game record and
  // the action decoder even when the input is no valid zlib stream.
  if (size >= 8) {
    size_t length = size - 2 < kWindow ? size - 2 : kWindow;
    replay->reset();
    replay->header.patchVersion = data[0] % 32;
    replay->header.build = static_cast<uint16_t>(data[1] % 2 ? 6040 : 6059);
    replay->data.reserveMore(length);
    std::memcpy(replay->data.bytes.get(), data + 2, length);
    replay->data.length = length;
    (void)reader.parse(*replay, options);
  }
  return 0;
}
