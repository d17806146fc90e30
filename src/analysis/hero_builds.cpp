// Heroes, skill clicks, purchases, wards and right-click samples while the action stream is
// decoded, and the hero position query of the timeline.

#include "analysis/hero_builds.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "analysis/dota_data.h"
#include "analysis/game_mode.h"

namespace vantor {

namespace {

constexpr uint32_t kNoObject = 0xFFFFFFFF;
// Orders 852008-852013: using the item in inventory slot 1-6.
constexpr uint32_t kOrderUseSlotFirst = 0x000D0028;
constexpr uint32_t kOrderUseSlotLast = 0x000D002D;
// The lane a player took is read from his right-clicks outside the bases in the first three
// minutes of laning.
constexpr GameTime kLaneSampleWindow = 180000;
// Hero records kept per replay. Every selected illusion of a hero is a unit of its own, so a
// long game makes a few dozen records; the cap only stops crafted input from growing the list
// without bound.
constexpr size_t kMaxHeroRecords = 512;
// Ward charges believed carried; far above any real count, it keeps the counter from overflowing.
constexpr int32_t kMaxWardCharges = 1 << 20;
// Learn clicks kept aside per replay; far above a real game's, it bounds crafted input.
constexpr size_t kMaxRejectedSkills = 4096;

// An ability's object id begins with "A"; an order naming one without a target is a click in
// the hero's learn menu (items and units are named by other letters, spells by order ids).
bool IsLearnClick(ObjectId id) { return !IsOrderId(id) && (id >> 24) == 'A'; }

// Hero unit types begin with a capital letter ("Hpal", "H500", "Ucrl"); other units with a small
// one ("hfoo", "ncop").
bool IsHeroClass(ObjectId id) {
  const uint32_t first = id >> 24;
  return !IsOrderId(id) && first >= 'A' && first <= 'Z';
}

// Item types begin with "I" ("I0A3"); a shop's button names the item bought.
bool IsItemClass(ObjectId id) { return !IsOrderId(id) && (id >> 24) == 'I'; }

// A learn or buy click, known or not to the version's tables (see ReplayBuildFields::tableClicks;
// a learned skill the hero cannot learn in the game's mode is taken back after the builds).
void CountTableClick(Replay& replay, bool known) {
  ++replay.builds.tableClicks;
  if (known) ++replay.builds.tableClicksKnown;
}

HeroRecord* RecordAt(Replay& replay, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= replay.builds.heroes.size()) return nullptr;
  return &replay.builds.heroes[static_cast<size_t>(index)];
}

void AddSkillClick(HeroRecord& hero, const AbilityInfo* ability, ObjectId id, uint8_t playerId, GameTime time) {
  if (hero.skillClickCount >= kMaxStoredSkillClicks) return;
  SkillClick& click = hero.skillClicks[static_cast<size_t>(hero.skillClickCount++)];
  click.ability = ability ? ability->index : 0;
  click.slot = ability ? ability->slot : -1;
  click.time = time;
  click.level = -1;
  click.id = id;
  click.playerId = playerId;
}

void Reject(Replay& replay, uint8_t playerId, const AbilityInfo* ability, ObjectId id, GameTime time,
            SkillRejection reason) {
  // Bounded like the clicks a hero keeps: a few per player in a real game.
  if (replay.builds.rejectedSkills.size() >= kMaxRejectedSkills) return;
  replay.builds.rejectedSkills.push_back({playerId, ability ? ability->index : 0, id, time, reason});
}

// Action 0x10 naming an ability: the player pressed a skill's button in the learn menu. The game
// offers that menu only for the hero the player has selected, so the click belongs to that hero
// (the hero unit of the player's latest selection), whichever hero the tables give the skill
// to: in the skill-mixing modes a hero learns other heroes' skills, and a renamed map may have
// moved a skill. A click while the player's own reported hero has the skill goes to that hero
// (the selection may name a unit the map has since replaced, an alternate form). A click with no
// hero selected belongs to nobody's build.
void OnLearnSkill(Replay& replay, ReplayPlayer& player, ObjectId orderId, GameTime time, const DotaData& data) {
  PlayerBuildFields& build = player.build;
  const AbilityInfo* ability = data.AbilityById(orderId);
  if (const HeroRecord* mapHero = RecordAt(replay, build.mapHero)) {
    if (mapHero->heroType != 0 && data.HeroSkillById(orderId, mapHero->heroType)) build.currentHero = build.mapHero;
  }
  HeroRecord* hero = RecordAt(replay, build.currentHero);
  if (!hero) {
    Reject(replay, player.id, ability, orderId, time, SkillRejection::kNoHero);
    return;
  }
  if (const AbilityInfo* own = hero->heroType != 0 ? data.HeroSkillById(orderId, hero->heroType) : nullptr)
    ability = own;
  AddSkillClick(*hero, ability, orderId, player.id, time);
}

// Action 0x10 with an item id: the player bought an item (a shop's button).
void OnBuyItem(ReplayPlayer& player, ObjectId orderId, GameTime time, const DotaData& data,
               const AnalysisOptions& options) {
  const ItemInfo* item = data.ItemById(orderId);
  if (!item) return;
  ItemBuild& build = player.build.itemBuild;
  if (build.count > 0) {
    const ItemPurchase& last = build.purchases[static_cast<size_t>(build.count - 1)];
    // Consumables are bought in quick series on purpose; their repeat window is shorter.
    const bool quickSeries = item->name.find("Ironwood") != std::string::npos ||
                             item->name.find("Tango") != std::string::npos;
    const int64_t window = quickSeries ? options.repDelayItem / 3 : options.repDelayItem;
    if (last.item == item->index && static_cast<int64_t>(time) <= static_cast<int64_t>(last.time) + window) return;
  }
  if (item->cost == 0) return;
  if (build.count < kMaxPurchases) build.purchases[static_cast<size_t>(build.count++)] = {item->index, time};
  if ((item->name == "Observer Wards" || item->name == "Sentry Wards") && player.build.wards < kMaxWardCharges)
    player.build.wards += 2;
}

// Laning starts when the creeps come out. On the hosting platforms' modes the heroes may come
// minutes later (a ban and pick phase of several minutes while the estimate of the first creeps
// says 2:00): a player's laning then starts when he first has his hero.
int64_t LaneWindowStart(const Replay& replay, const ReplayPlayer& player) {
  return std::max<int64_t>(CreepSpawnTime(replay), player.build.heroSince);
}

// The player has his hero for the first time (the first hero-class unit he selects). Right-clicks
// sampled before, while he had none (in the pick phase: at the tavern), say nothing of his lane
// when laning starts only now.
void OnFirstHero(const Replay& replay, ReplayPlayer& player, GameTime time) {
  PlayerBuildFields& build = player.build;
  const bool sampled = build.rightClickCount > 0;
  const int64_t before = LaneWindowStart(replay, player);
  build.heroSince = time;
  if (sampled && LaneWindowStart(replay, player) > before) {
    build.rightClickCount = 0;
    build.rightClickX = build.rightClickY = 0;
  }
}

}  // namespace

int HeroRecordForUnit(Replay& replay, uint32_t handle1, uint32_t handle2, int32_t team, int32_t heroIndex) {
  auto& heroes = replay.builds.heroes;
  // A handle of 0, 0 names no unit; it must not match the records still waiting for theirs.
  const bool haveHandle = handle1 != 0 || handle2 != 0;
  for (size_t i = 0; i < heroes.size(); ++i) {
    HeroRecord& hero = heroes[i];
    const bool noHandle = hero.unitHandle[0] == 0 && hero.unitHandle[1] == 0;
    if (noHandle && hero.heroType == heroIndex && hero.team == team) {
      hero.unitHandle[0] = handle1;
      hero.unitHandle[1] = handle2;
      return static_cast<int>(i);
    }
    if (haveHandle && hero.unitHandle[0] == handle1 && hero.unitHandle[1] == handle2)
      return hero.team == team ? static_cast<int>(i) : -1;
  }
  if (heroes.size() >= kMaxHeroRecords) return -1;
  HeroRecord& hero = heroes.emplace_back();
  hero.unitHandle[0] = handle1;
  hero.unitHandle[1] = handle2;
  hero.team = team;
  hero.heroType = heroIndex;
  return static_cast<int>(heroes.size() - 1);
}

int HeroRecordForReport(Replay& replay, int32_t team, int32_t heroIndex) {
  auto& heroes = replay.builds.heroes;
  for (size_t i = 0; i < heroes.size(); ++i) {
    HeroRecord& hero = heroes[i];
    if (hero.heroType == heroIndex && hero.team == team && !hero.claimed) {
      hero.claimed = true;
      return static_cast<int>(i);
    }
  }
  if (heroes.size() >= kMaxHeroRecords) return -1;
  HeroRecord& hero = heroes.emplace_back();
  hero.team = team;
  hero.heroType = heroIndex;
  hero.claimed = true;
  return static_cast<int>(heroes.size() - 1);
}

void OnHeroSubgroupSelect(Replay& replay, ActionParseState& state, uint8_t playerId, ObjectId unitType,
                          uint32_t object1, uint32_t object2, const DotaData& data,
                          const AnalysisOptions& /*options*/) {
  ReplayPlayer& player = replay.player(playerId);
  if (player.build.heroSince < 0 && IsHeroClass(unitType)) OnFirstHero(replay, player, state.time);
  const HeroInfo* hero = data.HeroByUnitId(unitType);
  // A hero-class unit the tables do not know (a hero the platform's map added) gets a record of
  // its own; it becomes a player's hero only when he learns skills on it (ChooseHeroes). Any
  // other unit leaves the current hero as it was.
  if (!hero && (!IsHeroClass(unitType) || (object1 == 0 && object2 == 0))) return;
  const int32_t heroIndex = hero ? hero->index : 0;
  const int record = HeroRecordForUnit(replay, object1, object2, player.team, heroIndex);
  if (record < 0) return;
  HeroRecord& selected = replay.builds.heroes[static_cast<size_t>(record)];
  player.build.currentHero = record;
  if (!hero && selected.heroType != 0) return;  // a known hero in a form the tables do not list
  selected.heroType = heroIndex;
  selected.unitType = unitType;
  if (hero && player.build.mapHero < 0 && player.mapStats.heroId == unitType) player.build.mapHero = record;
}

void OnHeroUnitAction(Replay& replay, ActionParseState& state, const UnitAction& action, const DotaData& data,
                      const AnalysisOptions& options) {
  ReplayPlayer& player = replay.player(action.playerId);
  PlayerBuildFields& build = player.build;
  if (HeroRecord* hero = RecordAt(replay, build.currentHero)) {
    if (player.orderIndex >= 0 && player.orderIndex < static_cast<int32_t>(hero->actionCounts.size()))
      ++hero->actionCounts[static_cast<size_t>(player.orderIndex)];
  }
  const GameTime time = action.time;
  switch (action.actionId) {
    case 0x10: {
      const ObjectRef object = data.ObjectById(action.orderId);
      if (object.kind == ObjectKind::Item) {
        CountTableClick(replay, true);
        OnBuyItem(player, action.orderId, time, data, options);
      } else if (object.kind == ObjectKind::Ability || IsLearnClick(action.orderId)) {
        CountTableClick(replay, object.kind == ObjectKind::Ability);
        OnLearnSkill(replay, player, action.orderId, time, data);
      } else if (IsItemClass(action.orderId)) {
        CountTableClick(replay, false);  // an item the tables do not list
      }
      break;
    }
    case 0x11:
      // Using an inventory item at a spot while the player carries wards: a ward is planted.
      if (build.wards > 0 && action.hasAB && action.ab[0] != kNoObject && action.ab[1] != kNoObject &&
          action.orderId >= kOrderUseSlotFirst && action.orderId <= kOrderUseSlotLast) {
        --build.wards;
        if (!state.quick) {
          WardRecord& ward = replay.wards.emplace_back();
          ward.x = action.x;
          ward.y = action.y;
          ward.playerId = action.playerId;
          ward.time = time;
        }
      }
      break;
    case 0x12:
    case 0x14:
      if (action.orderId == kOrderRightClick && action.hasPosition && !InABase(action.x, action.y)) {
        const int64_t start = LaneWindowStart(replay, player);
        if (time > start && time < start + kLaneSampleWindow) {
          const float n = static_cast<float>(build.rightClickCount);
          build.rightClickX = (build.rightClickX * n + action.x) / (n + 1);
          build.rightClickY = (build.rightClickY * n + action.y) / (n + 1);
          ++build.rightClickCount;
        }
      }
      break;
    default:
      break;
  }
}

// ---- positions

void MoveTowards(float fromX, float fromY, float toX, float toY, double distance, float& outX, float& outY) {
  const double dx = static_cast<double>(toX) - fromX;
  const double dy = static_cast<double>(toY) - fromY;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d < distance) {
    outX = toX;
    outY = toY;
  } else if (distance > 0.00001) {
    outX = static_cast<float>(fromX + dx * distance / d);
    outY = static_cast<float>(fromY + dy * distance / d);
  } else {
    outX = fromX;
    outY = fromY;
  }
}

void FountainOf(bool scourge, float& x, float& y) {
  if (scourge) {
    x = 6400;
    y = 6096;
  } else {
    x = -6864;
    y = -6784;
  }
}

bool HeroPositionAt(const Replay& replay, uint8_t playerId, GameTime time, float position[2], float target[2]) {
  const ReplayPlayer& player = replay.player(playerId);
  if (time > player.leaveTime) return false;
  const DotaPlayerStats& stats = player.mapStats;
  const int deaths = std::clamp(stats.deathCount, 0, kMaxDeathRecords);
  GameTime lastRevive = 0;
  for (int i = 0; i < deaths; ++i) {
    const GameTime died = stats.deathTimes[static_cast<size_t>(i)];
    const GameTime revived = stats.reviveTimes[static_cast<size_t>(i)];
    if (time >= died && time < revived) return false;
    if (revived <= time) lastRevive = std::max(lastRevive, revived);
  }
  if (player.orderIndex < 0 || player.orderIndex >= kMovementPathLists) return false;
  const auto& path = replay.builds.paths[static_cast<size_t>(player.orderIndex)];
  if (path.empty()) return false;
  if (time < path.front().time) {
    position[0] = target[0] = path.front().heroX;
    position[1] = target[1] = path.front().heroY;
    return true;
  }
  // The last point at or before the time.
  auto after = std::upper_bound(path.begin(), path.end(), time,
                                [](GameTime t, const ActionRecord& r) { return t < r.time; });
  const ActionRecord& e = *(after - 1);
  if (e.time >= lastRevive) {
    const double walked = (static_cast<double>(time) - e.time) * kHeroSpeed;
    MoveTowards(e.heroX, e.heroY, e.x, e.y, walked, position[0], position[1]);
    target[0] = e.x;
    target[1] = e.y;
  } else {
    // Revived and not moved since: still at the fountain.
    FountainOf(player.team != 0, position[0], position[1]);
    target[0] = position[0];
    target[1] = position[1];
  }
  return true;
}

}  // namespace vantor
