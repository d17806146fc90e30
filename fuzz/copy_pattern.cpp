// Fuzzes the copy-name pattern expander: the first bytes are a pattern, the rest the game name
// and a player name of a replay. Whatever they hold, the name stays inside the target folder:
// no component "." or "..", no absolute path, and at most one "?".

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/library/copying/copy_name.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  static std::unique_ptr<Replay> replay = [] {
    auto r = std::make_unique<Replay>();
    r->players[1].id = 1;
    r->players[1].slotStatus = 2;
    r->players[1].slotColor = r->players[1].color = 1;
    r->playerOrder[0] = 1;
    r->playerCount = 1;
    r->isDota = true;
    return r;
  }();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  std::string_view pattern = input.substr(0, cut);
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  size_t cut2 = rest.find('\n');
  replay->gameName.assign(rest.substr(0, cut2));
  replay->players[1].name.assign(cut2 == std::string_view::npos ? std::string_view() : rest.substr(cut2 + 1));
  replay->hostName.assign(replay->players[1].name.view());
  replay->mapPath.assign(rest.substr(0, cut2));
  for (const Replay* r : {static_cast<const Replay*>(nullptr), static_cast<const Replay*>(replay.get())}) {
    CopyNameSource source{r, nullptr, "/replays/Sub/LastReplay.w3g", "/replays"};
    std::string name = ExpandCopyName(source, pattern);
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".w3g") != 0) std::abort();
    if (name[0] == '/') std::abort();
    if (std::count(name.begin(), name.end(), '?') > 1) std::abort();
    // Values from the replay never hold a separator.
    std::string value = CleanNameValue(replay->gameName.view());
    if (value.find('/') != std::string::npos || value.find('\\') != std::string::npos) std::abort();
    if (!value.empty() && value.find_first_not_of('.') == std::string::npos) std::abort();
    CopyResult dry = CopyReplayTo("/replays/Sub/LastReplay.w3g", "/target", name, false, true);
    if (dry.ok) {
      std::filesystem::path rel = dry.destination.lexically_normal().lexically_relative("/target");
      if (rel.empty() || *rel.begin() == "..") std::abort();
    }
  }
  return 0;
}
