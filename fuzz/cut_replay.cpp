// libFuzzer target: replay cutting on any bytes taken as the inflated data of a replay: load,
// remove chat and pings as the first byte chooses, write the file and read it back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "replay/replay.h"
#include "replay/replay_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  if (size < 8) return 0;
  static ReplayReader reader;
  static auto replay = std::make_unique<Replay>();
  static auto again = std::make_unique<Replay>();
  static std::vector<uint8_t> out;

  const uint8_t options = data[0];
  replay->reset();
  replay->header.headerVersion = 1;
  replay->header.headerSize = kHeaderSizeV1;
  replay->header.patchVersion = data[1] % 32;
  replay->header.build = static_cast<uint16_t>(options & 0x40 ? 6040 : 6059);
  replay->data.reserveMore(size - 2);
  std::memcpy(replay->data.bytes.get(), data + 2, size - 2);
  replay->data.length = size - 2;
  if (!reader.parse(*replay, {})) return 0;

  std::vector<int32_t> selected;
  for (int i = 0; i < 4; ++i)
    if (options & (1 << i)) selected.push_back(i * 2);
  (void)replay->cutStream(selected, options & 0x10, options & 0x20, options & 0x80, options & 0x08);
  if (!replay->writeReplay(out)) return 0;
  again->reset();
  (void)reader.load(*again, out, {});
  return 0;
}
