// libFuzzer target: the whole replay load (header, blocks, game record, action stream) on any
// bytes, in full and in quick mode, plus the parse of the same bytes taken as inflated data.

#include "fuzz_support.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "replay/replay.h"
#include "replay/replay_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  // Reused like a real caller does: buffers and the arena carry over between inputs.
  static ReplayReader reader;
  static auto replay = std::make_unique<Replay>();
  static std::vector<uint8_t> buffer;

  ReplayLoadOptions options;
  options.quick = size > 0 && (data[size - 1] & 1);
  replay->reset();
  (void)reader.load(*replay, vantor::fuzz::ReplayWindow(data, size, buffer), options);

  // The bytes as the decompressed data of a replay of some patch: reaches the game record and
  // the action decoder even when the input is no valid zlib stream.
  if (size >= 8) {
    size_t length = size - 2 < vantor::fuzz::kReplayWindow ? size - 2 : vantor::fuzz::kReplayWindow;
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
