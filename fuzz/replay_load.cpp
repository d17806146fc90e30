// libFuzzer target: the whole replay load (header, blocks, game record, action stream) on any
// bytes, in full and in quick mode, plus the parse of the same bytes taken as inflated data.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "replay/replay.h"
#include "replay/replay_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  static ReplayReader reader;  // reused like a real caller does: buffers carry over between inputs
  static auto replay = std::make_unique<Replay>();
  std::span<const uint8_t> bytes(data, size);

  ReplayLoadOptions options;
  options.quick = size > 0 && (data[size - 1] & 1);
  replay->reset();
  (void)reader.load(*replay, bytes, options);

  // The same bytes as the decompressed data of a replay of some patch: reaches the game record
  // and action decoder even when the input is no valid zlib stream.
  if (size >= 8) {
    replay->reset();
    replay->header.patchVersion = data[0] % 32;
    replay->header.build = static_cast<uint16_t>(data[1] % 2 ? 6040 : 6059);
    replay->data.reserveMore(size - 2);
    std::memcpy(replay->data.bytes.get(), data + 2, size - 2);
    replay->data.length = size - 2;
    (void)reader.parse(*replay, options);
  }
  return 0;
}
