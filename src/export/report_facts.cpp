#include "export/report_facts.h"

namespace vantor {

const HeroRecord* PlayerHeroRecord(const Replay& replay, const ReplayPlayer& player) {
  int i = player.build.mapHero;
  if (i < 0 || static_cast<size_t>(i) >= replay.builds.heroes.size()) return nullptr;
  return &replay.builds.heroes[static_cast<size_t>(i)];
}

const HeroInfo* PlayerHero(const Replay& replay, const DotaData& data, const ReplayPlayer& player) {
  const HeroRecord* record = PlayerHeroRecord(replay, player);
  if (!record || record->heroType <= 0) return nullptr;
  return data.HeroByIndex(record->heroType);
}

const HeroInfo* PlayerHeroById(const Replay& replay, const DotaData& data, int playerId) {
  if (playerId < 0 || playerId > 255) return nullptr;
  const ReplayPlayer& p = replay.players[static_cast<size_t>(playerId)];
  if (p.id == 0) return nullptr;
  return PlayerHero(replay, data, p);
}

std::span<const uint8_t> SidePlayers(const Replay& replay, int side) {
  const auto& b = replay.builds;
  int count = side == 0 ? b.sentinelCount : b.scourgeCount;
  if (count < 0) count = 0;
  if (count > kMaxSidePlayers) count = kMaxSidePlayers;
  const auto& ids = side == 0 ? b.sentinelPlayers : b.scourgePlayers;
  return {ids.data(), static_cast<size_t>(count)};
}

int WinnerSide(int mapWinner) {
  switch (mapWinner) {
    case 1: case -1: case -3: return 0;
    case 2: case -2: case -4: return 1;
    default: return -1;
  }
}

std::string_view LaneName(int lane) {
  static constexpr std::string_view kNames[] = {"None", "Top", "Mid", "Bot", "AFK?"};
  return lane >= 0 && lane < 5 ? kNames[lane] : kNames[0];
}

GameTime ShownTime(const Replay& replay, GameTime time, bool relTime) {
  return relTime ? static_cast<GameTime>(static_cast<uint32_t>(time) - static_cast<uint32_t>(replay.gameStartTime)) : time;
}

}  // namespace vantor
