#pragma once
// A small finished DotA game built directly in memory for the report tests: Ann (Sentinel,
// colour 1, Storm Walker) and Bob (Scourge, colour 7, no hero), an observer, some chat and
// map events. The tables are the 6.84 test fixture's.

#include <memory>
#include <string_view>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"
#include "export/game_report.h"
#include "replay/replay.h"

namespace vantor::test {

struct ReportGame {
  std::unique_ptr<Replay> replay = std::make_unique<Replay>();
  const DotaData& data;
  DotaCommonData common;

  ReportGame();
  // The report model of the game as it stands.
  GameReport model() const { return BuildGameReport(*replay, {"/games/fun.w3g"}); }
  ReplayPlayer& ann() { return replay->players[1]; }
  ReplayPlayer& bob() { return replay->players[2]; }
  // Renames a player (both text forms).
  void rename(uint8_t id, std::string_view name);
  // Appends a message (both text forms).
  ChatMessage& say(uint8_t id, int32_t mode, GameTime time, std::string_view text, int32_t eventType = 0);
};

}  // namespace vantor::test
