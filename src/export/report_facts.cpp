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

#include "analysis/hero_builds.h"
#include "core/game_time.h"
#include "core/version_number.h"

namespace vantor {

std::string PatchText(const ReplayHeader& h) {
  if (h.patchVersion >= 10000) {
    uint32_t minor = h.patchVersion - 10000;
    return minor == 30 ? "1.30.2" : FormatText("1.%02u", minor);
  }
  return FormatVersion(PatchVersionNumber(h.patchVersion, h.build));
}

std::string MapTitle(std::string_view mapPath) {
  size_t slash = mapPath.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? mapPath : mapPath.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string MapFolder(std::string_view mapPath) {
  size_t slash = mapPath.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string() : std::string(mapPath.substr(0, slash));
}

std::string DotaLetterText(int32_t letter) {
  return letter > 0 && letter < 26 ? std::string(1, static_cast<char>('a' + letter)) : std::string();
}

std::string DotaVersionText(const Replay& replay) {
  return FormatText("%d.%02d", replay.dotaMajor, replay.dotaMinor) + DotaLetterText(replay.dotaLetter);
}

namespace {
bool ObserversListed(const Replay& replay) {
  return replay.builds.sentinelCount + replay.builds.scourgeCount < replay.playerCount;
}
}  // namespace

std::string ObserverNames(const Replay& replay) {
  std::string out;
  if (!ObserversListed(replay)) return out;
  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& p = replay.players[id];
    if (p.color > 11 || p.slotStatus == 0) out += (out.empty() ? "" : ", ") + p.name.str();
  }
  return out;
}

int ObserverCount(const Replay& replay) {
  int count = 0;
  if (!ObserversListed(replay)) return 0;
  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& p = replay.players[id];
    if (p.color > 11 || p.slotStatus == 0) ++count;
  }
  return count;
}

std::vector<int32_t> FinalItems(const Replay& replay, const DotaData& data, const ReplayPlayer& player) {
  std::vector<int32_t> out;
  for (int32_t item : InventoryAt(player.build.itemBuild, data, replay.endTime, replay.dotaMajor))
    if (item > 0) out.push_back(item);
  return out;
}

uint32_t PlayerApm(const ReplayPlayer& player) { return ApmOf(player).value_or(0); }

}  // namespace vantor
