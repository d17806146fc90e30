// The DotA map's stores and map commands with arbitrary texts and values, applied to a loaded
// ten-player DotA game: nothing may read or write outside the replay's records and tables.
// Input: records of mission "\0" key "\0" and a 4-byte value; a mission starting with "!" is a
// map command of the player named by the value's low byte instead.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "analysis/dota_data.h"
#include "analysis/dota_events.h"
#include "replay/replay.h"
#include "support/dota_game.h"

namespace {

struct Setup {
  std::vector<uint8_t> file;
  std::unique_ptr<vantor::test::DotaLoad> load;
};

Setup& Game() {
  static Setup setup = [] {
    Setup s;
    vantor::test::DotaGame game;
    game.command(2000, 1, "-apso");
    s.file = game.until(20000).file();
    s.load = vantor::test::LoadDota(s.file);
    return s;
  }();
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  Setup& setup = Game();
  if (!setup.load->ok) return 0;
  Replay& replay = *setup.load->replay;
  // Fresh per-player figures, buildings and messages for every input; the slots stay.
  for (ReplayPlayer& p : replay.players) p.mapStats = DotaPlayerStats{};
  replay.mapEvents = DotaMapEvents{};
  replay.messages.clear();
  for (uint8_t id : replay.orderedIds()) {
    ReplayPlayer& p = replay.player(id);
    p.color = p.slotColor;
    p.team = p.slotColor > 6 ? 1 : 0;
    p.build.mapHero = -1;
  }
  replay.builds.heroes.clear();

  ActionParseState state;
  for (uint8_t id : replay.orderedIds()) state.colorToPlayer[replay.player(id).slotColor] = id;
  DotaEventState events;
  AnalysisOptions options;
  options.chatAssists = true;
  DotaEventContext context{replay, state, events, *replay.dotaData, options};

  std::string_view in(reinterpret_cast<const char*>(data), size);
  int records = 0;
  while (!in.empty() && records++ < 4000) {
    size_t a = in.find('\0');
    if (a == std::string_view::npos) break;
    std::string_view mission = in.substr(0, a);
    in.remove_prefix(a + 1);
    size_t b = in.find('\0');
    if (b == std::string_view::npos) break;
    std::string_view key = in.substr(0, b);
    in.remove_prefix(b + 1);
    if (in.size() < 4) break;
    int32_t value;
    std::memcpy(&value, in.data(), 4);
    in.remove_prefix(4);
    state.time += (value & 0xFF) * 10;
    if (!mission.empty() && mission[0] == '!')
      HandleSwitchCommand(context, static_cast<uint8_t>(value), key);
    else
      HandleSyncStoredInteger(context, mission, key, value);
  }
  for (const ChatMessage& m : replay.messages) {
    std::string text = RenderEventText(replay, m.text.view());
    if (text.size() > 4 * 1024 * 1024) __builtin_trap();
  }
  return 0;
}
