/*
 * Gathers a parsed Replay into one GameReport that the exporters can read without the replay or
 * the DotA tables. BuildGameReport runs the steps: the game record and messages first, then for
 * DotA the version facts, teams, draft and building kills, then one PlayerReport per ordered id,
 * and last the team totals. The order counts, because FillDota reads the teams and the player's
 * side, and the totals read the finished players. Table lookups may fail, in which case an entry
 * keeps its raw index or id with no name. The small name functions turn numeric codes into words.
 */
#include "export/game_report.h"

#include <algorithm>
#include <array>

#include "analysis/dota_data.h"
#include "analysis/dota_events.h"
#include "analysis/game_mode.h"
#include "analysis/hero_builds.h"
#include "replay/side_and_race_names.h"

namespace vantor {

namespace {

// N comes from the array itself, so a name added at the end widens the accepted range. A negative
// index or one past the end gives the fallback.
template <size_t N>
const char* Lookup(const char* const (&names)[N], int i, const char* otherwise) {
  return i >= 0 && static_cast<size_t>(i) < N ? names[i] : otherwise;
}

// The values are positional, so their order must follow the fields of ReportHero.
ReportHero HeroOf(const HeroInfo& hero) {
  return ReportHero{hero.index, hero.name, hero.properName, hero.shortName, hero.heroNumber, hero.icon};
}

// Index, time and icon are set even when the tables do not know the item; name, cost and the
// assembled mark then keep their defaults.
ReportItem ItemOf(const DotaData& data, int32_t index, GameTime time) {
  ReportItem item;
  item.index = index;
  item.time = time;
  item.icon = data.ItemIconName(index);
  if (const ItemInfo* info = data.ItemByIndex(index)) {
    item.name = info->name;
    item.cost = info->cost;
    item.assembled = info->kind == ItemKind::Assembled;
  }
  return item;
}

// The name of a building by its fixed index (BuildingIndex): 0-8 towers by lane and level, 9-11
// melee and 12-14 ranged barracks by lane, 15-16 the towers beside the main building, 17 the main
// building; the Scourge's from 18 on.
std::string BuildingName(int index) {
  static const char* const kLanes[] = {"top", "middle", "bottom"};
  // Example: 23 gives side 1 and i = 5, so lane 5 / 3 = 1 (middle) and level 5 % 3 + 1 = 3, the
  // Scourge's middle level 3 tower.
  const int side = index / 18, i = index % 18;
  std::string name = DotaSideName(side);
  if (i < 9) return name + " " + kLanes[i / 3] + " level " + std::to_string(i % 3 + 1) + " tower";
  if (i < 12) return name + " " + kLanes[i - 9] + " melee barracks";
  if (i < 15) return name + " " + kLanes[i - 12] + " ranged barracks";
  if (i < 17) return name + " level 4 tower";
  return name + (side == kSentinelSide ? " World Tree" : " Frozen Throne");
}

// The sides of a draft in order: for bans the first side's i-th at 2i and the other's at 2i + 1;
// for picks one of the first side, then two of each in turn. When one side runs out the other's
// remaining entries follow.
std::vector<DraftEntry> DraftOrder(const DotaData& data, const DotaMapEvents& ev, bool picks, int firstSide) {
  const auto& lists = picks ? ev.picks : ev.bans;
  const auto& counts = picks ? ev.pickCount : ev.banCount;
  std::array<int, 2> taken{};
  // The counts come from the map's events; clamping them keeps the reads below within
  // kMaxDraftHeroes entries a side and turns a negative count into none.
  std::array<int, 2> count{std::clamp(counts[0], 0, kMaxDraftHeroes), std::clamp(counts[1], 0, kMaxDraftHeroes)};
  std::vector<DraftEntry> out;
  int side = firstSide;
  int run = 1;  // entries the current side takes before the turn passes
  while (taken[0] < count[0] || taken[1] < count[1]) {
    // The loop condition ensures that the other side still has entries. The new run is longer than
    // one side can fill, so the turn does not come back to the exhausted side.
    if (taken[static_cast<size_t>(side)] >= count[static_cast<size_t>(side)]) {
      side = 1 - side;
      run = kMaxDraftHeroes * 2;
      continue;
    }
    const int32_t index = lists[static_cast<size_t>(side)][static_cast<size_t>(taken[static_cast<size_t>(side)]++)];
    DraftEntry entry;
    entry.side = side;
    // A hero the tables lack stays in the order with its index alone, so the later entries do not
    // move up.
    if (const HeroInfo* hero = data.HeroByIndex(index))
      entry.hero = HeroOf(*hero);
    else
      entry.hero.index = index;
    out.push_back(std::move(entry));
    // The first run is 1 and later ones are 2 for picks. With five picks each and side 0 first the
    // sides go 0, 1 1, 0 0, 1 1, 0 0, 1; bans go 0, 1, 0, 1 and so on.
    if (--run == 0) {
      side = 1 - side;
      run = picks ? 2 : 1;
    }
  }
  return out;
}

ReportSkill RejectedSkillOf(const DotaData& data, int32_t ability, ObjectId id, GameTime time, SkillRejection reason) {
  ReportSkill skill;
  skill.abilityIndex = ability;
  skill.time = time;
  skill.id = ObjectIdToText(id);
  skill.rejection = SkillRejectionText(reason);
  // An entry whose own index is 0 counts as no ability, so both the pointer and the index are
  // tested.
  if (const AbilityInfo* a = data.AbilityByIndex(ability); a && a->index) {
    skill.name = a->name;
    skill.slot = a->slot;
    // The id that was clicked takes precedence; the ability's first id in the tables fills in when
    // the click gave no text.
    if (skill.id.empty() && !a->ids.empty()) skill.id = ObjectIdToText(a->ids.front());
  }
  return skill;
}

// The resolved skill build of a hero, one entry per level: the click behind each level, and each
// skill's own level counted per skill.
std::vector<ReportSkill> SkillBuildOf(const HeroRecord& record, const DotaData& data) {
  // Indexed by level from 0. A level without a recorded click stays null, and if two clicks name
  // the same level the later one in the list stands.
  std::array<const SkillClick*, kMaxHeroLevels> clickAt{};
  for (int i = 0; i < record.skillClickCount && i < kSkillClickCapacity; ++i) {
    const SkillClick& click = record.skillClicks[static_cast<size_t>(i)];
    // Refused clicks carry a negative level and are passed over here; FillDota lists them among
    // the rejected skills.
    if (click.level >= 0 && click.level < kMaxHeroLevels) clickAt[static_cast<size_t>(click.level)] = &click;
  }
  std::vector<ReportSkill> skills;
  std::vector<std::string> seen;
  for (int level = 0; level < record.levelCount && level < kMaxHeroLevels; ++level) {
    ReportSkill skill;
    skill.level = level + 1;
    skill.abilityIndex = record.skillAtLevel[static_cast<size_t>(level)];
    skill.time = record.levelTime[static_cast<size_t>(level)];
    if (const AbilityInfo* a = data.AbilityByIndex(skill.abilityIndex); a && a->index) {
      skill.name = a->name;
      skill.slot = a->slot;
      skill.icon = a->icon;
    }
    // A level without a click still gets its entry with ability and time, but no id and no skill
    // level, and it does not add to the count of later levels.
    if (const SkillClick* click = clickAt[static_cast<size_t>(level)]) {
      const AbilityInfo* a = data.AbilityByIndex(skill.abilityIndex);
      if (click->id != 0)
        skill.id = ObjectIdToText(click->id);
      else if (a && a->index && !a->ids.empty())
        skill.id = ObjectIdToText(a->ids.front());
      // Known abilities count by index, so different ids of one ability add up; unknown ones count
      // by id. The "#" keeps the two kinds of key apart. Ability 12 clicked at hero levels 1, 3
      // and 5 gives the skill levels 1, 2 and 3.
      const std::string key = skill.abilityIndex != 0 ? "#" + std::to_string(skill.abilityIndex) : skill.id;
      seen.push_back(key);
      skill.skillLevel = static_cast<int32_t>(std::count(seen.begin(), seen.end(), key));
    }
    skills.push_back(std::move(skill));
  }
  return skills;
}

void FillDota(const Replay& r, const DotaData& data, PlayerReport& pr, const ReplayPlayer& p, const GameReport& game,
              const GameReportOptions& options) {
  const uint32_t figures = r.mapEvents.reportedFigures;
  const DotaPlayerStats& s = p.mapStats;
  // Reported for everyone by the map, or for him by the hosting platform.
  auto figure = [&](uint32_t bit, int32_t value) {
    // An empty value keeps "not reported" apart from a reported zero.
    return FigureKnown(r, p, bit) ? std::optional<int32_t>(value) : std::nullopt;
  };
  pr.kills = figure(kFigureKills, s.kills);
  pr.deaths = figure(kFigureDeaths, s.deaths);
  pr.assists = figure(kFigureAssists, s.assists);
  pr.creepKills = figure(kFigureCreepKills, s.creepKills);
  pr.creepDenies = figure(kFigureCreepDenies, s.creepDenies);
  pr.neutralKills = figure(kFigureNeutralKills, s.neutralKills);
  pr.gold = figure(kFigureGold, s.gold);
  pr.buildCost = p.build.buildCost;
  pr.lane = p.build.lane;
  pr.level = HeroLevel(r, p);

  const HeroRecord* record = nullptr;
  // A negative or too large hero number means no record; the hero, the skill build and the refused
  // clicks of the record are then left out.
  if (p.build.mapHero >= 0 && static_cast<size_t>(p.build.mapHero) < r.builds.heroes.size())
    record = &r.builds.heroes[static_cast<size_t>(p.build.mapHero)];
  if (record) {
    // A hero type known to the tables gives the full entry. With type 0 the unit id alone names
    // the hero, as "Unknown hero (...)". A type that is set but missing from the tables leaves the
    // hero unset.
    if (const HeroInfo* hero = record->heroType != 0 ? data.HeroByIndex(record->heroType) : nullptr)
      pr.hero = HeroOf(*hero);
    else if (record->heroType == 0 && record->unitType != 0)
      pr.hero = ReportHero{0, UnknownHeroName(record->unitType), {}, ObjectIdToText(record->unitType), 0, {}};
    pr.skills = SkillBuildOf(*record, data);
    // The counterpart of the test in SkillBuildOf: clicks with a level went into the build there,
    // those with a negative level are listed here.
    for (int i = 0; i < record->skillClickCount && i < kSkillClickCapacity; ++i) {
      const SkillClick& click = record->skillClicks[static_cast<size_t>(i)];
      if (click.level >= 0) continue;
      pr.rejectedSkills.push_back(RejectedSkillOf(data, click.ability, click.id, click.time, SkillRejection::kRefused));
    }
  }
  for (const RejectedSkillClick& click : r.builds.rejectedSkills)
    if (click.playerId == p.id)
      pr.rejectedSkills.push_back(RejectedSkillOf(data, click.ability, click.id, click.time, click.reason));
  // Two sources were appended one after the other, so only sorting brings them into time order;
  // clicks at the same time keep the order they were added in.
  std::stable_sort(pr.rejectedSkills.begin(), pr.rejectedSkills.end(),
                   [](const ReportSkill& a, const ReportSkill& b) { return a.time < b.time; });
  // Items keep their slot position, and a zero leaves that slot at its default.
  for (size_t slot = 0; slot < s.finalInventory.size(); ++slot)
    if (s.finalInventory[slot]) pr.finalInventory[slot] = ItemOf(data, s.finalInventory[slot], 0);
  const ItemBuild& build = p.build.itemBuild;
  for (int i = 0; i < build.count && i < kMaxPurchases; ++i) {
    const ItemPurchase& purchase = build.purchases[static_cast<size_t>(i)];
    pr.items.push_back(ItemOf(data, purchase.item, purchase.time));
  }
  // Counts from pr.items, so it has to follow the loop that fills them.
  pr.wardPurchases = CountWardPurchases(pr.items);
  for (const BuildEntry& entry : AssembledBuild(build, data, r.dotaMajor)) {
    pr.assembledItems.push_back(ItemOf(data, entry.item, entry.time));
    pr.assembledItems.back().consumed = entry.consumed;
  }
  // This inventory is worked out from the purchases for the end of the game, whereas
  // finalInventory above comes from the player's map statistics.
  for (int32_t item : InventoryAt(build, data, r.endTime, r.dotaMajor))
    if (item > 0) pr.endItems.push_back(ItemOf(data, item, 0));
  // Level times count from 0, so entry k belongs to level k + 1; pr.level must be set by now.
  for (int k = 0; k < pr.level && k < kMaxLevelTimes; ++k) pr.levelTimes.push_back(LevelTimeOf(r, p, k));
  // Both lists grow together, so the same index in deathTimes and reviveTimes belongs to the same
  // death.
  for (int d = 0; d < s.deathCount && d < kMaxDeathRecords; ++d) {
    pr.deathTimes.push_back(s.deathTimes[static_cast<size_t>(d)]);
    pr.reviveTimes.push_back(s.reviveTimes[static_cast<size_t>(d)]);
  }
  // Who killed whom is known only from the map's kill reports with their killer.
  if (figures & kFigureKills) {
    for (const TeamReport& team : game.teams) {
      // The matrix holds opponents only; the player's own side is skipped.
      if (team.side == pr.side) continue;
      for (uint8_t other : team.playerIds) pr.killMatrix.push_back({other, s.killsOf[other], s.killedBy[other]});
    }
  }
  for (const WardRecord& ward : r.wards)
    if (ward.playerId == p.id) pr.wards.push_back({ward.time, ward.x, ward.y});
  pr.experience = ExperienceTimeline(r, p);
  pr.goldLine = GoldTimeline(r, p, data, options.smoothGold);
}

}  // namespace

const char* SkillRejectionText(SkillRejection reason) {
  switch (reason) {
    case SkillRejection::kRefused:
      return "refused by the game";
    case SkillRejection::kNoHero:
      return "no hero selected";
    case SkillRejection::kNotOwnHero:
      return "not the player's own hero";
    case SkillRejection::kNotHeroSkill:
      return "not a skill of the hero";
  }
  return "refused by the game";
}

std::string UnknownHeroName(ObjectId unitType) { return "Unknown hero (" + ObjectIdToText(unitType) + ")"; }

const char* SpeedName(int speed) {
  static const char* const kNames[] = {"Slow", "Normal", "Fast"};
  return Lookup(kNames, speed, "Unknown");
}

const char* VisibilityName(int visibility) {
  static const char* const kNames[] = {"Hide terrain", "Map explored", "Always visible", "Default"};
  return Lookup(kNames, visibility, "Unknown");
}

const char* ObserversName(int observers) {
  static const char* const kNames[] = {"No observers", "Observers (1)", "Observers on defeat", "Full observers",
                                       "Referees"};
  return Lookup(kNames, observers, "Unknown");
}

// A colour outside 0-23 reads "observer", so 24 does as well.
const char* ColorName(int color) {
  // Colours 12-23 exist from patch 1.29 on (24-player games).
  static const char* const kNames[] = {"red",    "blue",     "teal",      "purple",     "yellow",     "orange",
                                       "green",  "pink",     "gray",      "light blue", "dark green", "brown",
                                       "maroon", "navy",     "turquoise", "violet",     "wheat",      "peach",
                                       "mint",   "lavender", "coal",      "snow",       "emerald",    "peanut"};
  return Lookup(kNames, color, "observer");
}

const char* RaceName(int race) {
  static const char* const kNames[] = {"", "Human", "Orc", "Night Elf", "Undead", "Random"};
  return Lookup(kNames, race, "");
}

const char* AiName(int level) {
  static const char* const kNames[] = {"Easy", "Normal", "Insane"};
  return Lookup(kNames, level, "");
}

const char* ChatModeName(int mode) {
  switch (mode) {
    case kChatAll:
      return "All";
    case kChatAllies:
      return "Allies";
    case kChatObservers:
      return "Observers";
    case kChatPrivate:
      return "Private";
    default:
      return "";
  }
}

const char* LaneName(int lane) {
  static const char* const kNames[] = {"unknown", "top", "middle", "bottom", "none"};
  return Lookup(kNames, lane, "unknown");
}

std::string PatchText(const ReplayHeader& h) {
  // Two numberings meet here. From 10000 on the rest is the minor version, so 10029 gives "1.29"
  // and 10031 gives "1.31", with 10030 written out as "1.30.2". Lower numbers need the build as
  // well to tell the patch.
  if (h.patchVersion >= 10000) {
    uint32_t minor = h.patchVersion - 10000;
    return minor == 30 ? "1.30.2" : FormatText("1.%02u", minor);
  }
  return FormatVersion(PatchVersionNumber(h.patchVersion, h.build));
}

// Removes marks of the form "@digits@" and keeps all other text: "@12@ killed @3@" becomes "
// killed ".
std::string StripMarkup(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@') {
      size_t j = i + 1;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      // At least one digit and a closing "@" are required, so "@@", "a@b" and an unfinished "@12"
      // stay as they are.
      if (j > i + 1 && j < text.size() && text[j] == '@') {
        // Stops on the closing "@"; the loop's own step then moves past it.
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A player without a leave time is taken to have stayed until the end of the game.
GameTime TimeInGame(const Replay& r, const ReplayPlayer& p) {
  return p.leaveTime == kNeverTime ? r.endTime : p.leaveTime;
}

std::optional<uint32_t> PlayerApm(const Replay& r, const ReplayPlayer& p) {
  // ApmOf reads the leave time from the player, so a copy carries the filled-in time and the
  // replay stays unchanged.
  ReplayPlayer copy = p;
  copy.leaveTime = TimeInGame(r, p);
  return ApmOf(copy);
}

// An observer still counts as playing when his slot status is 0 and he has actions.
bool IsPlaying(const ReplayPlayer& p) { return !p.isObserver() || (p.slotStatus == 0 && p.actionCount > 0); }

// Gives nullptr for an id that is not in the report. The pointer leads into the players vector, so
// it does not outlast a change to that vector.
const PlayerReport* GameReport::player(uint8_t id) const {
  for (const PlayerReport& p : players)
    if (p.id == id) return &p;
  return nullptr;
}

std::string_view DotaVersionSourceName(DotaVersionSource source) {
  switch (source) {
    case DotaVersionSource::kMapPath:
      return "mapPath";
    case DotaVersionSource::kContent:
      return "content";
    case DotaVersionSource::kOverride:
      return "override";
    case DotaVersionSource::kNone:
      break;
  }
  return "";
}

namespace {

struct FitFigures {
  int known = 0;
  int seen = 0;  // 0: nothing counted
  const char* what = "ids";
  // Rounded, but never up to 100% while an id is unknown.
  std::string text() const {
    // Half of seen is added for rounding: 812 of 830 gives 81615 / 830 = 98. For 829 of 830 the
    // sum would round to 100, and the cap makes it 99. With seen at 0 the other branch avoids the
    // division.
    const int percent = known < seen ? std::min(99, (known * 100 + seen / 2) / seen) : 100;
    return std::to_string(known) + " of " + std::to_string(seen) + " " + what + " known, " + std::to_string(percent) + "%";
  }
};

// How well the tables fit the game (see GameReport::dotaVersionSource): the whole game's learn and
// buy clicks when it was read with tables and has any, else the ids of the first minutes that
// recognised it.
FitFigures VersionFitOf(const Replay& r) {
  // Clicks of the whole game take precedence over the ids of the first minutes, whatever source
  // chose the version.
  if (r.dotaVersion > 0 && r.builds.tableClicks > 0)
    return {r.builds.tableClicksKnown, r.builds.tableClicks, "learn and buy clicks"};
  if (r.dotaVersionSource == DotaVersionSource::kContent) return {r.dotaIdsKnown, r.dotaIdsSeen, "ids"};
  // A seen of 0 tells the callers that there is no fit to show.
  return {};
}

// "map path, 812 of 830 learn and buy clicks known, 98%", "override", "content: ...", or
// "content, no tables fit: 3 of 10 ids known, 30%" for a game read without tables.
std::string DotaVersionGrounds(const Replay& r) {
  const FitFigures fit = VersionFitOf(r);
  const std::string figures = fit.seen > 0 ? fit.text() : "";
  switch (r.dotaVersionSource) {
    case DotaVersionSource::kMapPath:
      return figures.empty() ? "map path" : "map path, " + figures;
    case DotaVersionSource::kOverride:
      return figures.empty() ? "override" : "override, " + figures;
    case DotaVersionSource::kContent:
      // Without any counted ids the text depends on whether a version was chosen all the same.
      if (fit.seen <= 0) return r.dotaVersion > 0 ? "content" : "content, no tables: no hero, item or skill ids seen";
      return (r.dotaVersion > 0 ? "content: " : "content, no tables fit: ") + figures;
    case DotaVersionSource::kNone:
      break;
  }
  return "";
}

// ---- the sections of a report

// The file and the game record: names, settings, the saver.
void FillGameRecord(const Replay& r, const GameReportOptions& options, GameReport& g) {
  g.file = options.file;
  g.fileDateTime = r.fileDateTimeText.str();
  g.fileTime = r.fileTime;
  g.gameName = r.gameName.str();
  g.mapPath = r.mapPath.str();
  g.hostName = r.hostName.str();
  g.header = r.header;
  g.patch = PatchText(r.header);
  // The report's length is the end of the game, and LeaveText measures leave times against it.
  g.length = r.endTime;
  g.speed = r.speed;
  g.visibility = r.visibility;
  g.observers = r.observers;
  g.teamsTogether = r.teamsTogether;
  g.fixedTeams = r.fixedTeams;
  g.fullSharedControl = r.fullSharedControl;
  g.randomHero = r.randomHero;
  g.randomRaces = r.randomRaces;
  g.saverId = static_cast<uint8_t>(r.saverId);
  // Id 0 stands for no saver, so the name stays empty instead of being read from player 0.
  if (r.saverId != 0) g.saverName = r.players[g.saverId].name.str();
}

// Every message with the counts by kind; in DotA the map's system messages also as plain text.
void FillMessages(const Replay& r, GameReport& g) {
  for (const ChatMessage& m : r.messages) {
    // A message of some other kind adds to none of the counters but is still listed below.
    if (m.isChatLine())
      ++g.chatLines;
    else if (m.mode == kChatPing)
      ++g.pings;
    else if (m.mode == kChatSystem)
      ++g.systemMessages;
    else if (m.mode == kChatCommand)
      ++g.mapCommands;
    ReportMessage rm;
    rm.time = m.time;
    rm.playerId = m.playerId;
    rm.mode = m.mode;
    rm.eventType = m.eventType;
    rm.x = m.x;
    rm.y = m.y;
    // A ping carries a position and no text; system messages lose their "@digits@" marks, all
    // others are copied as they are.
    if (m.mode != kChatPing) rm.text = m.mode == kChatSystem ? StripMarkup(m.text.view()) : m.text.str();
    g.messages.push_back(std::move(rm));
    if (r.isDota && m.mode == kChatSystem)
      g.events.push_back({m.time, m.eventType, m.playerId, RenderEventText(r, m.text.view())});
  }
}

// The DotA version, which tables read the game and how well they fit, the mode, the map's
// reports of start, end and figures.
void FillDotaFacts(const Replay& r, GameReport& g) {
  g.isDota = true;
  g.mapWinner = r.mapEvents.mapWinner;
  g.dotaVersion = r.dotaVersion;
  g.dotaVersionText = r.dotaVersion > 0 ? FormatVersion(r.dotaVersion) : "unknown";
  g.dotaVersionSource = r.dotaVersionSource;
  g.dotaVersionGrounds = DotaVersionGrounds(r);
  if (const FitFigures fit = VersionFitOf(r); fit.seen > 0) {
    g.dotaIdsKnown = fit.known;
    g.dotaIdsSeen = fit.seen;
    // The cast comes before the division, which would otherwise drop the fraction: 812 of 830
    // gives about 0.978.
    g.dotaVersionFit = static_cast<double>(fit.known) / fit.seen;
  }
  g.gameMode = r.gameModeText.str();
  g.skillMixing = r.builds.skillMixing;
  if (r.gameStartTime != 0) g.gameStartTime = r.gameStartTime;
  g.creepSpawnTime = CreepSpawnTime(r);
  // The winner report ends the game: when it came before the last action, the post-processing
  // made it the end time and kept the end of the stream in mapEndTime.
  if (DecodeDotaWinner(r.mapEvents.mapWinner).source == WinnerSource::kMap)
    g.mapEndTime = std::min(r.mapEndTime, r.endTime);
  g.statsFromMap = r.mapEvents.reportedFigures != 0;
  // One player with figures from the hosting platform is enough to mark the whole game as having
  // statistics.
  for (uint8_t id : r.orderedIds()) g.statsFromMap = g.statsFromMap || r.players[id].mapStats.knownFigures != 0;
  g.inventoryFromMap = r.endInventoryFlag;
}

// The two sides with their players, captains and scores (the totals come with the players).
void FillTeams(const Replay& r, GameReport& g) {
  for (int side = 0; side < 2; ++side) {
    TeamReport team;
    team.side = side;
    team.name = DotaSideTitle(side);
    const auto& ids = side == 0 ? r.builds.sentinelPlayers : r.builds.scourgePlayers;
    // The clamp bounds the range copied from the side's list in the next statement.
    const int count = std::clamp(side == 0 ? r.builds.sentinelCount : r.builds.scourgeCount, 0, kMaxSidePlayers);
    team.playerIds.assign(ids.begin(), ids.begin() + count);
    // SideCaptain counts the sides from 1, the report from 0.
    team.captain = SideCaptain(r, side + 1);
    // An unknown score stays unset, which the game facts show as "?", while a known 0 is kept as
    // 0.
    if (side == 0 ? r.builds.sentinelScoreKnown : r.builds.scourgeScoreKnown)
      team.score = side == 0 ? r.builds.sentinelScore : r.builds.scourgeScore;
    g.teams.push_back(std::move(team));
  }
}

void FillDraft(const Replay& r, const DotaData& data, GameReport& g) {
  const DotaMapEvents& ev = r.mapEvents;
  for (int i = 0; i < std::clamp(ev.heroPoolCount, 0, kMaxDraftHeroes); ++i) {
    const int32_t index = ev.heroPool[static_cast<size_t>(i)];
    ReportHero hero;
    if (const HeroInfo* info = data.HeroByIndex(index))
      hero = HeroOf(*info);
    else
      hero.index = index;
    g.draft.pool.push_back(std::move(hero));
  }
  // The map counts sides from 1, and 0 means the first side is unknown. The lists then start with
  // side 0, but firstSide becomes -1 so that a reader can tell: 0, 1, 2 give -1, 0, 1.
  const int first = ev.firstDraftSide == 2 ? 1 : 0;
  g.draft.bans = DraftOrder(data, ev, false, first);
  g.draft.picks = DraftOrder(data, ev, true, first);
  g.draft.firstSide = ev.firstDraftSide == 0 ? -1 : first;
  g.draft.captains = {SideCaptain(r, 1), SideCaptain(r, 2)};
}

void FillBuildingKills(const Replay& r, GameReport& g) {
  for (int i = 0; i < kBuildingCount; ++i) {
    const GameTime t = r.mapEvents.buildingDeathTimes[static_cast<size_t>(i)];
    // A time of 0 means no destruction was recorded, so the building is left out.
    if (t != 0) g.buildingKills.push_back({i, i / 18, BuildingName(i), t});
  }
  // The loop ran by building index; this puts the kills in time order, with equal times still by
  // index.
  std::stable_sort(g.buildingKills.begin(), g.buildingKills.end(),
                   [](const BuildingKill& a, const BuildingKill& b) { return a.time < b.time; });
}

// A player's game record and what his actions tell in every game.
PlayerReport RecordAndActionsOf(const Replay& r, const ReplayPlayer& p, const GameReportOptions& options) {
  PlayerReport pr;
  pr.id = p.id;
  pr.name = p.name.str();
  pr.isHost = p.isHost;
  pr.isComputer = p.isComputer;
  pr.isObserver = p.isObserver();
  pr.isPlaying = IsPlaying(p);
  pr.slotStatus = p.slotStatus;
  pr.team = p.team;
  pr.color = p.color;
  pr.race = p.race;
  pr.detectedRace = static_cast<int>(p.detectedRace);
  pr.aiLevel = p.aiLevel;
  pr.handicap = p.handicap;
  pr.actionCount = p.actionCount;
  pr.apm = PlayerApm(r, p);
  pr.hasLeft = p.hasLeft;
  pr.leaveTime = p.leaveTime;
  pr.leaveReason = p.leaveReason;
  pr.leaveResult = p.leaveResult;
  pr.timeInGame = TimeInGame(r, p);
  for (int c = 0; c < kActionCategoryCount; ++c)
    pr.actionCategories[static_cast<size_t>(c)] = ActionCategoryCount(p, c);
  pr.groupAssigns = p.groupAssignCounts;
  pr.groupSelects = p.groupSelectCounts;
  // A width of 0 or less leaves the series empty.
  if (options.apmSeriesWidth > 0) pr.apmSeries = ApmSeries(r, p.id, options.apmSeriesWidth);
  pr.longestIdle = LongestIdle(r, p.id);
  return pr;
}

// Each side's gold and experience totals and gold timeline, from its players.
void FillTeamTotals(GameReport& g) {
  for (TeamReport& team : g.teams) {
    std::vector<GoldLine> lines;
    for (uint8_t id : team.playerIds) {
      const PlayerReport* pr = g.player(id);
      if (!pr) continue;
      team.gold += pr->buildCost;
      // Level 0 means no level is known and adds nothing.
      team.experience += pr->level > 0 ? ExperienceForLevel(pr->level) : 0;
      lines.push_back(pr->goldLine);
    }
    team.goldTimeline = TeamGoldTotal(lines);
  }
}

}  // namespace

GameReport BuildGameReport(const Replay& r, const GameReportOptions& options) {
  GameReport g;
  FillGameRecord(r, options, g);
  FillMessages(r, g);
  const GameWinner winner = ResolveWinner(r);
  g.winnerTeam = winner.team;
  g.winnerSource = winner.source;

  // Being DotA and having tables are separate conditions. Without tables the teams, draft and
  // building kills are still filled, but FillDota is skipped and the players' DotA figures stay
  // unset.
  const bool dota = r.isDota && r.dotaData;
  // An empty set of tables lets FillDraft take a reference in either case; being static, it is
  // built once and outlives the call.
  static const DotaData kNoTables;
  const DotaData& data = dota ? *r.dotaData : kNoTables;
  if (r.isDota) {
    FillDotaFacts(r, g);
    FillTeams(r, g);
    FillDraft(r, data, g);
    FillBuildingKills(r, g);
  }

  for (uint8_t id : r.orderedIds()) {
    const ReplayPlayer& p = r.players[id];
    PlayerReport pr = RecordAndActionsOf(r, p, options);
    if (dota && !p.isObserver()) {
      // The side has to be found before FillDota, which compares it with each team's side to pick
      // the opponents.
      for (const TeamReport& team : g.teams)
        if (std::find(team.playerIds.begin(), team.playerIds.end(), id) != team.playerIds.end()) pr.side = team.side;
      FillDota(r, data, pr, p, g, options);
    }
    // Observers are left out even if their team number equals the winner's. For a winner below 0
    // the list stays empty.
    if (g.winnerTeam >= 0 && p.team == g.winnerTeam && !p.isObserver()) g.winnerNames.push_back(pr.name);
    g.players.push_back(std::move(pr));
  }
  // Runs after the loop because it looks up the players that the loop has added.
  FillTeamTotals(g);
  return g;
}

}  // namespace vantor
