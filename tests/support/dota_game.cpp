/*
 * Builds a game on a running clock of time slots and collects the system messages of a loaded
 * replay. Each timed call first moves the clock close to the wanted time, then writes one last
 * slot for the remainder, so calls must come in time order.
 */
#include "support/dota_game.h"

#include <cstdio>

#include "support/build_game.h"

namespace vantor::test {

DotaGame::DotaGame(std::string_view mapPath, bool tenPlayers) {
  b_.game("DotA test", mapPath, "P1");
  if (tenPlayers) {
    for (int color = 1; color <= 11; ++color) {
      // No player sits in colour 6, so colour 7 continues with id 6.
      if (color == 6) continue;
      char name[8];
      std::snprintf(name, sizeof name, "P%d", color);
      b_.human(PlayerInColor(color), name, color > 6 ? 1 : 0, static_cast<uint8_t>(color));
    }
  }
}

void DotaGame::advanceTo(uint32_t timeMs) {
  while (timeMs > now_) {
    // Slot lengths are 16 bits, hence the cap. From 0 to 70000 this writes two slots of 30000 and
    // leaves 10000 for the caller's own slot.
    uint32_t step = timeMs - now_ > 30000 ? 30000 : timeMs - now_;
    if (timeMs - now_ > step) {
      b_.timeSlot(static_cast<uint16_t>(step));
      now_ += step;
    } else {
      break;
    }
  }
}

DotaGame& DotaGame::at(uint32_t timeMs, uint8_t playerId, Bytes actions) {
  advanceTo(timeMs);
  // A time already passed gives a slot of length 0 instead of wrapping round.
  uint32_t step = timeMs > now_ ? timeMs - now_ : 0;
  b_.timeSlot(static_cast<uint16_t>(step), {PlayerActions{playerId, std::move(actions)}});
  now_ += step;
  return *this;
}

DotaGame& DotaGame::store(uint32_t timeMs, std::string_view mission, std::string_view key, int32_t value) {
  return at(timeMs, 1, b_.storeInteger("dr.x", mission, key, static_cast<uint32_t>(value)));
}

DotaGame& DotaGame::command(uint32_t timeMs, uint8_t playerId, std::string_view text) {
  return at(timeMs, playerId, b_.mapCommand(text));
}

DotaGame& DotaGame::until(uint32_t timeMs) {
  advanceTo(timeMs);
  // A time at or before the clock adds no slot.
  if (timeMs > now_) {
    b_.timeSlot(static_cast<uint16_t>(timeMs - now_));
    now_ = timeMs;
  }
  return *this;
}

std::vector<std::string> DotaLoad::events(int type) const {
  std::vector<std::string> out;
  for (const ChatMessage& m : replay->messages)
    if (m.mode == kChatSystem && (type < 0 || m.eventType == type)) out.emplace_back(m.text.view());
  return out;
}

std::unique_ptr<DotaLoad> LoadDota(const Bytes& file, const DotaLoadSettings& settings) {
  AnalysisOptions options;
  options.chatAssists = settings.chatAssists;
  return LoadWithOptions(file, options, settings.quick, settings.dotaVersion);
}

}  // namespace vantor::test
