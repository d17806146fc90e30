// libFuzzer target: the action log's own reading of a replay (header, blocks, game record, every
// record and action into text lines) on any bytes, with a map that names a few objects; plus the
// same bytes taken as inflated data of a replay of some patch, which reaches the line decoder
// even when the input is no valid zlib stream. Searching and copying run over the lines.

#include "fuzz_support.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "replay/action_text.h"

namespace {

class SomeObjects : public vantor::MapObjectNames {
 public:
  std::optional<std::string_view> objectName(vantor::ObjectId id) const override {
    if ((id >> 24) == 'A' || (id >> 24) == 'H') return std::string_view("Object");
    return std::nullopt;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  static ActionLogReader reader;  // reused: buffers carry over between inputs
  static ActionLog log;
  static const SomeObjects map;
  static std::vector<uint8_t> window;
  std::span<const uint8_t> bytes = vantor::fuzz::ReplayWindow(data, size, window);
  (void)reader.read(bytes, &map, log);
  size = bytes.size();
  data = bytes.data();

  if (size >= 4) {
    ReplayHeader header;
    header.patchVersion = data[0] % 32;
    header.build = static_cast<uint16_t>(data[1] % 2 ? 6040 : 6059);
    (void)reader.readInflated(header, bytes.subspan(2), data[1] & 2 ? &map : nullptr, log);
    if (!log.lines.empty()) {
      ActionSearch search;
      search.text = "[Object]";
      search.backward = data[1] & 4;
      (void)FindActionLine(log, search, log.lines.size() / 2, &map);
      std::vector<size_t> all;
      for (size_t i = 0; i < log.lines.size() && i < 64; ++i) all.push_back(i);
      (void)ActionLogCopyText(log, all, false, &map, 0);
    }
  }
  return 0;
}
