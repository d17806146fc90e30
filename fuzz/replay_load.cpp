// libFuzzer target: the whole replay load (header, blocks, game record, action stream) on any
// bytes, in full and in quick mode, plus the parse of the same bytes taken as inflated data.
// Bit 1 of the last byte expands a small input whose header declares more blocks than it holds
// (its last block repeated), so size-driven faults are in reach of short inputs.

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
  static std::vector<uint8_t> expanded;

  ReplayLoadOptions options;
  options.quick = size > 0 && (data[size - 1] & 1);
  replay->reset();
  std::span<const uint8_t> file = vantor::fuzz::ReplayWindow(data, size, buffer);
  if (size > 0 && size <= vantor::fuzz::kReplayWindow && (data[size - 1] & 2))
    file = vantor::fuzz::RepeatLastBlock(file, expanded);
  (void)reader.load(*replay, file, options);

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
