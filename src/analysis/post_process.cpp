// The step after the action stream: end time and leave times, the saver, the winner of a game
// that is not DotA; for DotA each player's hero and skill build, teams and scores, lanes,
// revive times, movement paths, inventories and, when the map named no winner, a guess from the
// chat and from where the heroes stood at the end.

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "analysis/action_stats.h"
#include "analysis/dota_data.h"
#include "analysis/dota_events.h"
#include "analysis/game_mode.h"
#include "analysis/hero_builds.h"
#include "core/text.h"

namespace vantor {

namespace {

// Lane estimate from the mean of a player's first right-clicks (map units; the bases sit on the
// diagonal y = x, the Sentinel's fountain at x + y = -13650, the Scourge's at x + y = 12500).
// Mean clicks at least this far off the diagonal are in a side lane,
constexpr float kSideLaneOffset = 4000;
// those this near it in the middle lane.
constexpr float kMiddleLaneOffset = 2500;
// The bases: x + y below -9000 (the Sentinel's) or above 9000 (the Scourge's).
constexpr float kBaseSum = 9000;

// ---- every replay

void SettleEndAndLeaveTimes(Replay& replay) {
  if (replay.mapEndTime < replay.endTime) std::swap(replay.endTime, replay.mapEndTime);
  for (uint8_t id : replay.orderedIds()) {
    ReplayPlayer& player = replay.player(id);
    if (player.leaveTime >= replay.endTime) player.leaveTime = replay.endTime;
  }
}

bool NameBeginsWith(std::u16string_view name, std::u16string_view token) {
  if (name.size() < token.size()) return false;
  for (size_t i = 0; i < token.size(); ++i) {
    char16_t a = name[i], b = token[i];
    if (a < 128) a = static_cast<char16_t>(AsciiLower(static_cast<char>(a)));
    if (b < 128) b = static_cast<char16_t>(AsciiLower(static_cast<char>(b)));
    if (a != b) return false;
  }
  return true;
}

// The replay's saver from the user's own names: the first name that matches a player decides,
// and of several players whose names begin with it the last one listed is the saver.
void FindSaverByOwnNames(Replay& replay, std::string_view ownNames) {
  if (replay.saverId != 0) return;
  size_t pos = 0;
  while (pos < ownNames.size()) {
    const size_t end = ownNames.find_first_of(" ,;", pos);
    const std::string_view token = ownNames.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? ownNames.size() : end + 1;
    if (token.empty()) continue;
    const std::u16string wide = Utf8ToUtf16(token);
    int saver = 0;
    for (uint8_t id : replay.orderedIds())
      if (NameBeginsWith(replay.player(id).nameWide.view(), wide)) saver = id;
    if (saver != 0) {
      replay.saverId = saver;
      return;
    }
  }
}

void SettleNonDotaWinner(Replay& replay) {
  replay.gameModeText.clear();
  // 15: the saver's team won. Without a known saver that team is unknown (player record 0 is
  // nobody's), and the lost teams below are all that is left to go by.
  if (replay.winnerTeam == 15) {
    const bool saverKnown = replay.saverId > 0 && replay.saverId < kMaxPlayerIds;
    replay.winnerTeam = saverKnown ? replay.player(static_cast<uint8_t>(replay.saverId)).team : -1;
  }
  if (replay.winnerTeam < 0) {
    // The teams that did not lose; observers take no part.
    int candidates = 0;
    int team = -1;
    for (uint8_t id : replay.orderedIds()) {
      const ReplayPlayer& player = replay.player(id);
      if (player.isObserver()) continue;
      const bool lost = player.team < 32 && ((replay.lostTeam >> player.team) & 1u) != 0;
      if (lost) continue;
      ++candidates;
      team = player.team;
    }
    if (candidates == 1) replay.winnerTeam = team;
    else if (candidates > 1) replay.winnerTeam = -1;
  }
  int inWinner = 0;
  uint8_t winner = 0;
  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& player = replay.player(id);
    if (replay.winnerTeam >= 0 && player.team == replay.winnerTeam && !player.isObserver()) {
      ++inWinner;
      winner = id;
    }
  }
  replay.builds.winnerPlayer = inWinner == 1 ? winner : 0;
  for (uint8_t id : replay.orderedIds()) {
    ReplayPlayer& player = replay.player(id);
    if (player.detectedRace == 0) player.detectedRace = player.race;
  }
}

// ---- DotA

uint32_t HeroCount(const HeroRecord& hero, const ReplayPlayer& player) {
  if (player.orderIndex < 0 || player.orderIndex >= static_cast<int32_t>(hero.actionCounts.size())) return 0;
  return hero.actionCounts[static_cast<size_t>(player.orderIndex)];
}

// The hero type index the map reported for the player, 0 when none.
int32_t ReportedHero(const ReplayPlayer& player, const DotaData& data) {
  const HeroInfo* hero = player.mapStats.heroId != 0 ? data.HeroByUnitId(player.mapStats.heroId) : nullptr;
  return hero ? hero->index : 0;
}

// Learn clicks the player made on the hero record.
bool LearnedOn(const HeroRecord& hero, uint8_t playerId) {
  const int count = std::clamp(hero.skillClickCount, 0, kSkillClickCapacity);
  for (int i = 0; i < count; ++i)
    if (hero.skillClicks[static_cast<size_t>(i)].playerId == playerId) return true;
  return false;
}

void ChooseHeroes(Replay& replay, const DotaData& data) {
  auto& heroes = replay.builds.heroes;
  for (uint8_t id : replay.orderedIds()) {
    ReplayPlayer& player = replay.player(id);
    int32_t& chosen = player.build.mapHero;
    if (chosen < 0) {
      int best = -1, firstFree = -1;
      uint32_t bestCount = 0;
      for (size_t i = 0; i < heroes.size(); ++i) {
        if (heroes[i].claimed) continue;
        // A hero the tables do not know is only known to be a hero, and his, once he learned
        // skills on it.
        if (heroes[i].heroType == 0 && !LearnedOn(heroes[i], id)) continue;
        if (firstFree < 0) firstFree = static_cast<int>(i);
        const uint32_t count = HeroCount(heroes[i], player);
        if (count > bestCount) {
          bestCount = count;
          best = static_cast<int>(i);
        }
      }
      chosen = best >= 0 ? best : firstFree;
    }
    const int32_t reported = ReportedHero(player, data);
    if (reported != 0 && (chosen < 0 || heroes[static_cast<size_t>(chosen)].heroType != reported)) {
      for (size_t i = 0; i < heroes.size(); ++i) {
        if (heroes[i].heroType == reported) {
          chosen = static_cast<int32_t>(i);
          break;
        }
      }
    }
  }
}

// Each hero keeps one player: the one the map confirms, else the one who acted most with it.
// Returns the keeper of every record (0 for none).
std::vector<uint8_t> AssignHeroes(Replay& replay, const DotaData& data) {
  auto& heroes = replay.builds.heroes;
  std::vector<uint8_t> keepers(heroes.size(), 0);
  for (size_t h = 0; h < heroes.size(); ++h) {
    HeroRecord& hero = heroes[h];
    int confirmed = -1, busiest = -1;
    uint32_t mostActions = 0;
    for (uint8_t id : replay.orderedIds()) {
      const ReplayPlayer& player = replay.player(id);
      if (player.build.mapHero != static_cast<int32_t>(h)) continue;
      if (ReportedHero(player, data) == hero.heroType) confirmed = id;
      const uint32_t count = HeroCount(hero, player);
      if (busiest < 0 || count > mostActions) {
        busiest = id;
        mostActions = count;
      }
    }
    const int keeper = confirmed >= 0 ? confirmed : busiest;
    for (uint8_t id : replay.orderedIds()) {
      ReplayPlayer& player = replay.player(id);
      if (player.build.mapHero == static_cast<int32_t>(h) && id != keeper) player.build.mapHero = -1;
    }
    keepers[h] = keeper > 0 ? static_cast<uint8_t>(keeper) : 0;
  }
  return keepers;
}

// A learned skill the tables give to another hero: a skill of some hero (slots 0-3) that the
// record's own hero does not have.
bool ForeignSkill(const HeroRecord& hero, const SkillClick& click, const DotaData& data) {
  if (hero.heroType == 0 || click.ability == 0 || click.slot < 0 || click.slot > 3) return false;
  const AbilityInfo* ability = data.AbilityByIndex(click.ability);
  if (!ability || ability->owner == 0) return false;
  return !data.HeroSkillById(click.id != 0 ? click.id : ability->ids.front(), hero.heroType);
}

// Skill-mixing modes give every hero skills of other heroes. The mode command may name one;
// otherwise the learned skills show it: heroes of several players learned skills the tables give
// to other heroes, again and again (a map that moved one hero's skill shows a single hero).
void DetectSkillMixing(Replay& replay, const DotaData& data, const std::vector<uint8_t>& keepers) {
  if (replay.builds.skillMixing) return;
  int heroesMixing = 0;
  const auto& heroes = replay.builds.heroes;
  for (size_t h = 0; h < heroes.size(); ++h) {
    if (keepers[h] == 0) continue;
    const HeroRecord& hero = heroes[h];
    int foreign = 0;
    for (int i = 0; i < std::clamp(hero.skillClickCount, 0, kSkillClickCapacity); ++i) {
      const SkillClick& click = hero.skillClicks[static_cast<size_t>(i)];
      if (click.playerId == keepers[h] && ForeignSkill(hero, click, data)) ++foreign;
    }
    if (foreign >= 2) ++heroesMixing;
  }
  replay.builds.skillMixing = heroesMixing >= 2;
}

// A hero's build holds the clicks of the player who keeps it, and in a game without skill
// mixing only skills the hero can learn; every other click is set aside with its reason.
void KeepOwnClicks(Replay& replay, HeroRecord& hero, uint8_t keeper, const DotaData& data) {
  int kept = 0;
  const int count = std::clamp(hero.skillClickCount, 0, kSkillClickCapacity);
  for (int i = 0; i < count; ++i) {
    const SkillClick click = hero.skillClicks[static_cast<size_t>(i)];
    SkillRejection reason = SkillRejection::kRefused;
    if (click.playerId != keeper)
      reason = SkillRejection::kNotOwnHero;
    else if (!replay.builds.skillMixing && ForeignSkill(hero, click, data)) {
      reason = SkillRejection::kNotHeroSkill;
      // The tables know the skill, but not for this hero: they do not explain the click.
      replay.builds.tableClicksKnown = std::max(0, replay.builds.tableClicksKnown - 1);
    } else {
      hero.skillClicks[static_cast<size_t>(kept++)] = click;
      continue;
    }
    replay.builds.rejectedSkills.push_back({click.playerId, click.ability, click.id, click.time, reason});
  }
  hero.skillClickCount = kept;
}

// Each hero keeps one player, and its skill build only that player's clicks.
void ResolveAndAssignHeroes(Replay& replay, const DotaData& data, const AnalysisOptions& options) {
  const std::vector<uint8_t> keepers = AssignHeroes(replay, data);
  DetectSkillMixing(replay, data, keepers);
  auto& heroes = replay.builds.heroes;
  for (size_t h = 0; h < heroes.size(); ++h) {
    KeepOwnClicks(replay, heroes[h], keepers[h], data);
    ResolveSkills(heroes[h], data, replay.dotaMinor, options.repDelay);
  }
  std::stable_sort(replay.builds.rejectedSkills.begin(), replay.builds.rejectedSkills.end(),
                   [](const RejectedSkillClick& a, const RejectedSkillClick& b) { return a.time < b.time; });
}

void AddToSide(std::array<uint8_t, kMaxSidePlayers>& list, int32_t& count, const Replay& replay, uint8_t id) {
  if (count >= kMaxSidePlayers) return;
  const uint8_t color = replay.player(id).color;
  int at = 0;
  while (at < count && replay.player(list[static_cast<size_t>(at)]).color < color) ++at;
  for (int i = count; i > at; --i) list[static_cast<size_t>(i)] = list[static_cast<size_t>(i - 1)];
  list[static_cast<size_t>(at)] = id;
  ++count;
}

void RecomputeReviveTimes(ReplayPlayer& player, const HeroRecord& hero) {
  DotaPlayerStats& stats = player.mapStats;
  const int deaths = std::clamp(stats.deathCount, 0, kMaxDeathRecords);
  const int levels = std::clamp(hero.levelCount, 0, kMaxHeroLevels);
  // The hero's level at death: one skill point per level, so the number of points spent before
  // the death (at least 1). The map's own reports use the same figure.
  int learned = 0;
  for (int d = 0; d < deaths; ++d) {
    const GameTime died = stats.deathTimes[static_cast<size_t>(d)];
    while (learned < levels && hero.levelTime[static_cast<size_t>(learned)] < died) ++learned;
    const int64_t level = std::max(learned, 1);
    stats.reviveTimes[static_cast<size_t>(d)] = static_cast<GameTime>(std::min<int64_t>(died + 4000 * level, INT32_MAX));
  }
}

// The player's right-clicks with the estimated hero position at each: the hero walks from one
// click towards the next and starts from his fountain at the beginning and after each death.
void BuildMovementPath(Replay& replay, const ReplayPlayer& player) {
  if (player.orderIndex < 0 || player.orderIndex >= kMovementPathLists) return;
  const auto& history = replay.actions[static_cast<size_t>(player.orderIndex)];
  auto& path = replay.builds.paths[static_cast<size_t>(player.orderIndex)];
  path.clear();
  GameTime lastMove = 0;
  for (const ActionRecord& record : history) {
    if (record.kind == kActionRightClick) {
      ActionRecord& point = path.emplace_back(record);
      point.duration = record.time - lastMove;
    }
    if (record.kind == kActionRightClick || record.kind == kActionAbility || record.kind == kActionBasicCommand ||
        record.kind == kActionGiveItem)
      lastMove = record.time;
  }

  const DotaPlayerStats& stats = player.mapStats;
  const int deaths = std::clamp(stats.deathCount, 0, kMaxDeathRecords);
  const bool scourge = player.color > 6;
  int k = 0;
  for (size_t j = 0; j < path.size(); ++j) {
    ActionRecord& point = path[j];
    if (j == 0 || (k < deaths && stats.deathTimes[static_cast<size_t>(k)] < point.time)) {
      while (k < deaths && stats.reviveTimes[static_cast<size_t>(k)] < point.time) ++k;
      FountainOf(scourge, point.heroX, point.heroY);
      continue;
    }
    const ActionRecord& previous = path[j - 1];
    const double walked = (static_cast<double>(point.time) - previous.time) * kHeroSpeed;
    MoveTowards(previous.heroX, previous.heroY, previous.x, previous.y, walked, point.heroX, point.heroY);
  }
}

void GuessWinner(Replay& replay) {
  ReplayBuildFields& b = replay.builds;
  int32_t& winner = replay.mapEvents.mapWinner;
  if (winner != 0) return;
  const int most = std::max(b.sentinelFF, b.scourgeFF);
  if (most > 2 && (most > 3 || b.ggCount > 4)) {
    if (b.sentinelFF < 2) winner = kSentinelByChat;
    if (b.scourgeFF < 2) winner = kScourgeByChat;
  }
  if (winner != 0) return;
  // Heroes standing deep in the enemy base at the end: where their last right-click went (the
  // last point of the movement path, kept by quick loads too).
  auto lastPoint = [&](uint8_t id, float& x, float& y) {
    const ReplayPlayer& p = replay.player(id);
    if (p.orderIndex < 0 || p.orderIndex >= kMovementPathLists || !p.hasLastRightClick) return false;
    x = p.lastRightClickX;
    y = p.lastRightClickY;
    return true;
  };
  int sentinelIn = 0, scourgeIn = 0;
  float x = 0, y = 0;
  for (int i = 0; i < b.sentinelCount; ++i)
    if (lastPoint(b.sentinelPlayers[static_cast<size_t>(i)], x, y) && x > 2200 && y > 2200) ++sentinelIn;
  for (int i = 0; i < b.scourgeCount; ++i)
    if (lastPoint(b.scourgePlayers[static_cast<size_t>(i)], x, y) && x < -2800 && y < -2800) ++scourgeIn;
  if (sentinelIn > 3 && scourgeIn <= 2) winner = kSentinelByPosition;
  else if (scourgeIn > 3 && sentinelIn <= 2) winner = kScourgeByPosition;
}

}  // namespace

bool InABase(float x, float y) { return std::fabs(x + y) >= kBaseSum; }

int32_t LaneOf(uint32_t sampleCount, float x, float y) {
  if (sampleCount == 0) return kLaneNoSample;
  // The side lanes' stretches and the middle lane of the classic layout.
  if ((x > 4000 && y < -5000) || (x > -1500 && y < -6000) || (x > 5500 && y < 1000)) return kLaneBottom;
  if ((x < -4500 && y > 3500) || (x < -5500 && y > -3000) || (x < 1000 && y > 4500)) return kLaneTop;
  const float s = x + y, d = x - y;
  if ((s > -7000 && s < 4000 && d > -1000 && d < 2000) || (s > -2500 && s < 1000 && d > -1500 && d < 2300))
    return kLaneMiddle;
  // The mean of the clicks of a player walking out of his base into a lane lies between the
  // fountain and the lane, and in the games of the 6.8x maps most means fall outside the
  // stretches above (the side lanes' clicks gather nearer the middle of the map). What tells
  // the lanes apart on every layout is the side of the base-to-base diagonal (y = x) and the
  // distance from it: d = x - y is about -10000 at the top corner, +10000 at the bottom corner
  // and near 0 along the middle lane. Between a side lane and the middle (the jungles, roaming)
  // and deep in a base the lane stays unknown.
  if (d <= -kSideLaneOffset) return kLaneTop;
  if (d >= kSideLaneOffset) return kLaneBottom;
  if (std::fabs(d) < kMiddleLaneOffset && !InABase(x, y)) return kLaneMiddle;
  return kLaneUnknown;
}

int32_t HeroLevel(const Replay& replay, const ReplayPlayer& player) {
  if (player.mapStats.level >= 2) return player.mapStats.level;
  const auto& heroes = replay.builds.heroes;
  const int32_t index = player.build.mapHero;
  if (index < 0 || static_cast<size_t>(index) >= heroes.size()) return 0;
  return heroes[static_cast<size_t>(index)].levelCount;
}

GameTime LevelTimeOf(const Replay& replay, const ReplayPlayer& player, int levelIndex) {
  if (levelIndex < 0 || levelIndex >= kMaxLevelTimes) return 0;
  if (player.mapStats.level >= 2) return player.mapStats.levelTimes[static_cast<size_t>(levelIndex)];
  const auto& heroes = replay.builds.heroes;
  const int32_t index = player.build.mapHero;
  if (index < 0 || static_cast<size_t>(index) >= heroes.size() || levelIndex >= kMaxHeroLevels) return 0;
  return heroes[static_cast<size_t>(index)].levelTime[static_cast<size_t>(levelIndex)];
}

void PostProcessDota(Replay& replay, const DotaData* data, const AnalysisOptions& options) {
  SettleEndAndLeaveTimes(replay);
  FindSaverByOwnNames(replay, options.ownNames);
  for (uint8_t id : replay.orderedIds()) {
    ReplayPlayer& player = replay.player(id);
    player.build.otherActions = ActionCategoryCount(player, kActionCategoryCount - 1);
  }
  if (!data || !replay.isDota) {
    SettleNonDotaWinner(replay);
    return;
  }
  FinishGameModeText(replay);
  ChooseHeroes(replay, *data);
  ResolveAndAssignHeroes(replay, *data, options);
  AnchorSkillBuildsToMapLevels(replay, *data, options);

  ReplayBuildFields& b = replay.builds;
  const auto& heroes = b.heroes;
  b.sentinelScoreKnown = b.scourgeScoreKnown = true;
  for (uint8_t id : replay.orderedIds()) {
    ReplayPlayer& player = replay.player(id);
    if (player.color > 11 || player.slotStatus == 0) continue;
    const bool scourge = player.color > 6;
    const DotaPlayerStats& stats = player.mapStats;
    AddToSide(scourge ? b.scourgePlayers : b.sentinelPlayers, scourge ? b.scourgeCount : b.sentinelCount, replay, id);
    // Saturating: the map's figures are outside input.
    auto addScore = [](int32_t& score, int32_t deaths) {
      score = static_cast<int32_t>(std::clamp<int64_t>(int64_t{score} + deaths, INT32_MIN, INT32_MAX));
    };
    addScore(scourge ? b.sentinelScore : b.scourgeScore, stats.deaths);
    if (!FigureKnown(replay, player, kFigureDeaths)) (scourge ? b.sentinelScoreKnown : b.scourgeScoreKnown) = false;
    if (player.saidFF) ++(scourge ? b.scourgeFF : b.sentinelFF);
    if (player.saidGG) ++b.ggCount;

    player.build.lane = LaneOf(player.build.rightClickCount, player.build.rightClickX, player.build.rightClickY);

    int64_t cost = stats.gold;
    const int purchases = std::clamp(player.build.itemBuild.count, 0, kMaxPurchases);
    for (int i = 0; i < purchases; ++i)
      if (const ItemInfo* item = data->ItemByIndex(player.build.itemBuild.purchases[static_cast<size_t>(i)].item))
        cost += item->cost;
    player.build.buildCost = static_cast<uint32_t>(std::clamp<int64_t>(cost, 0, UINT32_MAX));

    const HeroRecord* hero = player.build.mapHero >= 0 && static_cast<size_t>(player.build.mapHero) < heroes.size()
                                 ? &heroes[static_cast<size_t>(player.build.mapHero)]
                                 : nullptr;
    if (stats.level <= 1 && hero) RecomputeReviveTimes(player, *hero);
    BuildMovementPath(replay, player);
    if (!replay.endInventoryFlag && hero)
      player.mapStats.finalInventory = InventoryAt(player.build.itemBuild, *data, replay.endTime, replay.dotaMajor);
  }
  GuessWinner(replay);
}

}  // namespace vantor
