/*
 * Turns what a DotA map stores during a game into player figures, map events and chat-log
 * messages. Integer reports enter at HandleSyncStoredInteger, which sends them by mission to the
 * winner code, the kDataKeys table or SlotKey; text reports, the platform's own figures and the
 * switch commands have entry points of their own. Handlers share the parse state (time, slot
 * table, streaks) and the record of the last kill, so reports must come in game order. A quick
 * load updates the figures but adds no messages. Messages carry "@" markup, which RenderEventText
 * turns into plain text.
 */
#include "analysis/dota_events.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analysis/dota_data.h"
#include "analysis/game_mode.h"
#include "analysis/hero_builds.h"
#include "core/text.h"
#include "replay/replay.h"
#include "replay/side_and_race_names.h"

namespace vantor {

namespace {

constexpr const char* kLaneNames[3] = {"top", "middle", "bottom"};
constexpr const char* kBarracksNames[2] = {"melee", "ranged"};

// Texts of the tables for numbers the map sent; out of range: empty.
const char* TableText(const char* const* table, int size, int i) { return i >= 0 && i < size ? table[i] : ""; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number of a key's tail. A non-digit (or nothing) reads as 0; very long numbers stop
// growing at a billion, which is beyond every count the map keeps.
int64_t TailNumber(std::string_view tail) {
  if (tail.empty()) return 0;
  int64_t n = 0;
  for (char c : tail) {
    if (!IsDigit(c)) return 0;
    // Digits past the limit are skipped but still checked, so a late letter also gives 0:
    // "12345678901" ends at 1234567890, "3x" at 0.
    if (n < 1000000000) n = n * 10 + (c - '0');
  }
  return n;
}

// "CK%dD%dN%d": a decimal with an optional sign, consumed from the front of `in`; values beyond
// 32 bits stop growing at the limit.
bool ReadSigned(std::string_view& in, int32_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < in.size() && (in[i] == '-' || in[i] == '+')) negative = in[i++] == '-';
  int64_t n = 0;
  size_t first = i;
  // Digits beyond the limit are consumed without being added, so that the letter after the number
  // is next in line.
  for (; i < in.size() && IsDigit(in[i]); ++i)
    if (n <= INT32_MAX) n = n * 10 + (in[i] - '0');
  // Without a digit both arguments stay as they were, a leading sign included.
  if (i == first) return false;
  if (n > INT32_MAX) n = INT32_MAX;
  out = static_cast<int32_t>(negative ? -n : n);
  in.remove_prefix(i);
  return true;
}

bool Expect(std::string_view& in, char c) {
  if (in.empty() || in[0] != c) return false;
  in.remove_prefix(1);
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A player id is "a player" of the reports when it names a record in use.
bool IsPlayer(uint8_t id) { return id != 0; }

// Colours 1 to 5 are Sentinel players and 7 to 11 Scourge players; 0 and 6 stand for the sides'
// own units.
bool ScourgeColor(int color) { return color > 5; }

// Appends a hero index to a fixed draft list; reports beyond its capacity are ignored.
void AppendDraft(std::array<int32_t, kMaxDraftHeroes>& list, int32_t& count, int32_t hero) {
  if (count < 0) count = 0;
  if (count < kMaxDraftHeroes) list[static_cast<size_t>(count++)] = hero;
}

// The value is tried as a hero number first and as a unit id second; nullptr when neither is in
// the tables.
const HeroInfo* DraftHero(const DotaData& data, int32_t value) {
  const HeroInfo* hero = data.HeroByNumber(value);
  if (!hero) hero = data.HeroByUnitId(static_cast<ObjectId>(value));
  return hero;
}

// Counts one hero kill and writes its messages. victim and killer are 0 when the slot has no
// player; value is the killer's raw slot, needed to mark a killer who is no player. Kills,
// streaks, killedBy and killsOf count only between the two sides, while a player's death counts
// whatever the cause.
void HeroKill(DotaEventContext& c, uint8_t victim, uint8_t killer, int32_t value) {
  Replay& r = c.replay;
  ActionParseState& s = c.parse;
  const GameTime t = s.time;
  const bool messages = !s.quick;

  c.events.haveKill = true;
  c.events.lastVictim = victim;
  c.events.lastKillTime = t;
  c.events.lastKiller = killer;
  // The index the kill message gets if one is added below, as it is then the next to be appended.
  // Assist uses it to extend that message.
  c.events.killMessageIndex = r.messages.size();
  c.events.firstAssist = true;

  ReplayPlayer& v = r.player(victim);
  ReplayPlayer& k = r.player(killer);
  const bool bothPlayers = IsPlayer(victim) && IsPlayer(killer);
  const bool opposite = bothPlayers && ScourgeColor(v.color) != ScourgeColor(k.color);
  if (opposite) {
    // Each kill is measured from the killer's previous one: after a long pause, kills at 100000,
    // 110000 and 130000 give counts of 1, 2 and 1, because the last gap is 20000. lastKillTime
    // must therefore change after this test.
    if (t - s.lastKillTime[killer] < 18000)
      ++s.multiKillCount[killer];
    else
      s.multiKillCount[killer] = 1;
    ++s.killStreak[killer];
    s.lastKillTime[killer] = t;
    ++k.mapStats.kills;
  }
  if (IsPlayer(victim)) {
    // Killing himself leaves the player's streak running; death by an enemy, a teammate or a
    // non-player ends it.
    if (victim != killer) s.killStreak[victim] = 0;
    DotaPlayerStats& vs = v.mapStats;
    if (vs.deathCount >= 0 && vs.deathCount < kMaxDeathRecords) {
      vs.deathTimes[static_cast<size_t>(vs.deathCount)] = t;
      // The revive time comes from the level reported so far: a hero of level 10 dying at 300000
      // revives at 340000. Deaths beyond kMaxDeathRecords still raise the total below but get no
      // times.
      vs.reviveTimes[static_cast<size_t>(vs.deathCount)] = t + 4000 * vs.level;
      ++vs.deathCount;
    }
    ++vs.deaths;
  }

  if (opposite) {
    ++v.mapStats.killedBy[killer];
    ++k.mapStats.killsOf[victim];
  }
  if (!messages) return;
  // Names are built after the counting, so a score shown by DisplayName already includes this
  // kill.
  const std::string vName = DisplayName(r, victim);
  if (bothPlayers) {
    const std::string kName = DisplayName(r, killer);
    if (victim == killer)
      r.addMessage(kEventHeroKill, killer, t, "@%d|%d@%s has killed himself.", victim, v.color, vName.c_str());
    else if (opposite)
      r.addMessage(kEventHeroKill, killer, t, "@%d|%d@%s was killed by @%d|%d@%s.", victim, v.color, vName.c_str(), killer,
                   k.color, kName.c_str());
    else
      r.addMessage(kEventHeroKill, killer, t, "@%d|%d@%s was killed by his teammate @%d|%d@%s.", victim, v.color,
                   vName.c_str(), killer, k.color, kName.c_str());
  } else if (IsPlayer(victim)) {
    // The killer is no player here: slot 6 is marked "u", lower slots "s" and higher ones "n".
    const char* side = value == 6 ? "u" : value < 6 ? "s" : "n";
    r.addMessage(kEventHeroKill, killer, t, "@%d|%d@%s was killed by @%s@.", victim, v.color, vName.c_str(), side);
  }
  if (opposite) {
    const int streak = s.killStreak[killer];
    // The markup has room for one digit, so a streak of 10 or more is written as 0, which has its
    // own entry in kSpreeTexts. A multi-kill is capped at 5 for the same reason.
    if (streak > 2)
      r.addMessage(kEventSpree, killer, t, "@%d|%d@%s @m%d@", killer, k.color, k.name.c_str(), streak < 10 ? streak : 0);
    const int multi = s.multiKillCount[killer];
    if (multi > 1) r.addMessage(kEventMultiKill, killer, t, "@%d|%d@%s @k%d@", killer, k.color, k.name.c_str(), multi < 5 ? multi : 5);
  }
}

// A hero-kill report recorded without its value: the victim is known, the killer is not. His
// death counts (deaths and death times); no kill is counted for anybody.
void HeroDeath(DotaEventContext& c, uint8_t victim) {
  Replay& r = c.replay;
  ActionParseState& s = c.parse;
  if (!IsPlayer(victim)) return;
  const GameTime t = s.time;
  c.events.haveKill = false;  // assists cannot be told apart without the killer
  // A suicide cannot be told from a kill here, so the streak ends in either case, unlike in
  // HeroKill.
  s.killStreak[victim] = 0;
  ReplayPlayer& v = r.player(victim);
  DotaPlayerStats& vs = v.mapStats;
  if (vs.deathCount >= 0 && vs.deathCount < kMaxDeathRecords) {
    vs.deathTimes[static_cast<size_t>(vs.deathCount)] = t;
    vs.reviveTimes[static_cast<size_t>(vs.deathCount)] = t + 4000 * vs.level;
    ++vs.deathCount;
  }
  // The platform's end-of-game figure stays as it was written, though a report may come after it.
  if (!(vs.knownFigures & kFigureDeaths)) ++vs.deaths;
  if (!s.quick)
    r.addMessage(kEventHeroKill, 0, t, "@%d|%d@%s was killed.", victim, v.color, DisplayName(r, victim).c_str());
}

// Counts an assist for helper, then, with chat assists on, appends his name to the kill message
// HeroKill added. The count does not depend on the message: the returns after it only skip the
// text.
void Assist(DotaEventContext& c, uint8_t helper, uint8_t victim) {
  Replay& r = c.replay;
  if (!IsPlayer(helper) || !IsPlayer(victim)) return;
  ReplayPlayer& a = r.player(helper);
  if (ScourgeColor(a.color) == ScourgeColor(r.player(victim).color)) return;
  ++a.mapStats.assists;

  const bool chatAssists = c.options.chatAssists || (c.parse.options && c.parse.options->chatAssists);
  DotaEventState& e = c.events;
  if (!chatAssists || c.parse.quick || !e.haveKill || e.lastVictim != victim || helper == e.lastKiller) return;
  if (c.parse.time - e.lastKillTime >= 250) return;
  // HeroKill adds no message for some kills, so the index may lie past the end or hold a message
  // of another type.
  if (e.killMessageIndex >= r.messages.size()) return;
  ChatMessage& m = r.messages[e.killMessageIndex];
  if (m.mode != kChatSystem || m.eventType != kEventHeroKill) return;
  char suffix[320];
  // The first helper follows " Assist: " and later ones "/", a character at which RenderEventText
  // ends a name. snprintf returns the length it wanted, hence the cut to the buffer size below.
  int n = std::snprintf(suffix, sizeof suffix, "%s@%d|%d@%s", e.firstAssist ? " Assist: " : "/", helper, a.color,
                        a.name.c_str());
  e.firstAssist = false;
  if (n <= 0) return;
  std::string_view add(suffix, static_cast<size_t>(n) < sizeof suffix ? static_cast<size_t>(n) : sizeof suffix - 1);
  const size_t room = decltype(m.text)::kCapacity - m.text.size();
  if (add.size() > room) return;  // a kill text that is already full keeps its end intact
  std::string text(m.text.view());
  text += add;
  m.text.assignBytes(text);
  for (char16_t u : Utf8ToUtf16(add)) m.textWide.push(u);
}

// Records when a building fell and, on a full load, who brought it down; value is the killer's
// slot. Digits that name no building give an index of -1 and leave the times untouched.
void Building(DotaEventContext& c, bool tower, int side, int second, int third, int32_t value) {
  // Towers: side, level, lane. Barracks: side, lane, kind (0 melee, 1 ranged).
  Replay& r = c.replay;
  const GameTime t = c.parse.time;
  const uint8_t killer = (value == 0 || value == 6) ? 0 : PlayerOfSlot(c.parse, value);
  const int level = tower ? second : 0;
  const int lane = tower ? third : second;
  const int barracks = tower ? 0 : third;
  int index = tower ? BuildingIndex(side, kBuildingTower, lane, level)
                    : BuildingIndex(side, barracks == 0 ? kBuildingMelee : barracks == 1 ? kBuildingRanged : -1, lane, 0);
  if (index >= 0) {
    auto& times = r.mapEvents.buildingDeathTimes;
    // Both level 4 towers of a side get the same index, so the second to fall goes into the next
    // entry. For the Sentinel these are 15 and 16.
    if (tower && level == 4 && times[static_cast<size_t>(index)] != 0) ++index;
    times[static_cast<size_t>(index)] = t;
  }
  if (c.parse.quick) return;

  // A side's own creeps and towers (slot colours 0 and 6) are named by the side's mark.
  const char sideMark = value == 0 ? SideNamesOf(kSentinelSide).mark : value == 6 ? SideNamesOf(kScourgeSide).mark : '\0';
  // With neither a player nor a side's own units as killer, the time above is kept but no message
  // is made.
  if (!IsPlayer(killer) && !sideMark) return;
  const bool killerScourge = value >= 6;
  // A side losing a building to its own slots is a denial: side 0 with value 3 is "denied", with
  // value 8 "destroyed".
  const bool denied = (side == 0 && !killerScourge) || (side == 1 && killerScourge);
  const char* verb = denied ? "denied" : "destroyed";
  const char* sideName = DotaSideName(side);
  const char* laneName = TableText(kLaneNames, 3, lane);
  if (tower) {
    if (IsPlayer(killer)) {
      const ReplayPlayer& k = r.player(killer);
      r.addMessage(kEventTower, killer, t, "%s %s level %d tower was %s by @%d|%d@%s.", sideName, laneName, level, verb,
                   killer, k.color, DisplayName(r, killer).c_str());
    } else {
      r.addMessage(kEventTower, killer, t, "%s %s level %d tower was %s by @%c@.", sideName, laneName, level, verb,
                   sideMark);
    }
  } else {
    const char* kind = TableText(kBarracksNames, 2, barracks);
    if (IsPlayer(killer)) {
      const ReplayPlayer& k = r.player(killer);
      r.addMessage(kEventBarracks, killer, t, "%s %s %s barracks were %s by @%d|%d@%s.", sideName, laneName, kind, verb,
                   killer, k.color, DisplayName(r, killer).c_str());
    } else {
      r.addMessage(kEventBarracks, killer, t, "%s %s %s barracks were %s by @%c@.", sideName, laneName, kind, verb,
                   sideMark);
    }
  }
}

// One report of the mission "Data": the key names the event (most keys carry a number after
// their name: "Hero3", "Tower011", "Level7"), the value mostly names a slot.
struct DataReport {
  DotaEventContext& c;
  Replay& r;
  ActionParseState& s;
  GameTime t;
  bool messages;          // a full load: the event is also a message of the chat log
  std::string_view key;   // the whole key
  std::string_view rest;  // the key after its name
  int32_t value;
  uint8_t kId;  // the player of the slot the value names
  ReplayPlayer& k;
};

void GameStartKey(DataReport& d) { d.r.gameStartTime = d.t; }

void PoolKey(DataReport& d) {
  DotaMapEvents& ev = d.r.mapEvents;
  // The table index is stored, not the value sent; heroes missing from the tables are left out.
  if (const HeroInfo* hero = DraftHero(d.c.data, d.value)) AppendDraft(ev.heroPool, ev.heroPoolCount, hero->index);
}

// "Ban<n>" and "Pick<n>": the draft of captains mode; numbers 1-5 are the Sentinel's turns.
void DraftKey(DataReport& d) {
  Replay& r = d.r;
  DotaMapEvents& ev = r.mapEvents;
  const bool ban = d.key[1] == 'a';
  const int64_t number = TailNumber(d.rest);
  const int side = number < 6 ? 1 : 2;
  const HeroInfo* hero = DraftHero(d.c.data, d.value);
  // The first report fixes the side that began, even when its hero is unknown.
  if (ev.firstDraftSide == 0) ev.firstDraftSide = side;
  if (hero) {
    if (ban)
      AppendDraft(ev.bans[static_cast<size_t>(side - 1)], ev.banCount[static_cast<size_t>(side - 1)], hero->index);
    else
      AppendDraft(ev.picks[static_cast<size_t>(side - 1)], ev.pickCount[static_cast<size_t>(side - 1)], hero->index);
  }
  // A report naming no hero of the tables makes no message: it would name nobody.
  if (d.messages && hero) {
    const char* heroName = hero->shortName.c_str();
    const uint8_t captain = SideCaptain(r, side);
    const char* verb = ban ? "banned" : "picked";
    if (captain)
      r.addMessage(ban ? kEventBan : kEventPick, 0, d.t, "@%d|%d@%s has %s %s", captain, r.player(captain).color,
                   r.player(captain).name.c_str(), verb, heroName);
    else
      r.addMessage(ban ? kEventBan : kEventPick, 0, d.t, "@%c@ has %s %s", SideNamesOf(side - 1).mark, verb, heroName);
  }
}

// "Hero<victim>": the value's slot killed the victim.
void HeroKey(DataReport& d) {
  // Set before HeroKill, so that the names in this very message can show the score.
  d.r.mapEvents.reportedFigures |= kFigureKills | kFigureDeaths;
  // For "Hero3" with value 8, the player of colour 3 was killed by the player of colour 8.
  HeroKill(d.c, PlayerOfSlot(d.s, TailNumber(d.rest)), d.kId, d.value);
}

void AssistKey(DataReport& d) {
  // The key holds the helper and the value the victim, whereas a kill report has the victim in its
  // key.
  d.r.mapEvents.reportedFigures |= kFigureAssists;
  Assist(d.c, PlayerOfSlot(d.s, TailNumber(d.rest)), d.kId);
}

// "Tower<side><level><lane>" and "Rax<side><lane><kind>", three digits.
void BuildingKey(DataReport& d) {
  const bool tower = d.key[0] == 'T';
  std::string_view digits = d.rest;
  // "Tower011" means side 0, level 1, lane 1: the Sentinel's first middle tower. "Rax120" means
  // side 1, lane 2, kind 0: the Scourge's bottom melee barracks. A tail that is not exactly three
  // digits is ignored.
  if (digits.size() != 3 || !IsDigit(digits[0]) || !IsDigit(digits[1]) || !IsDigit(digits[2])) return;
  Building(d.c, tower, digits[0] - '0', digits[1] - '0', digits[2] - '0', d.value);
}

// "Courier<owner>": the value names the killer's slot, 0 and 6 the two sides' creeps.
void CourierKey(DataReport& d) {
  Replay& r = d.r;
  const uint8_t owner = PlayerOfSlot(d.s, TailNumber(d.rest));
  if (!d.messages) return;
  const ReplayPlayer& o = r.player(owner);
  if (IsPlayer(d.kId))
    r.addMessage(kEventCourier, d.kId, d.t, "@%d|%d@%s's courier was killed by @%d|%d@%s.", owner, o.color,
                 o.name.c_str(), d.kId, d.k.color, d.k.name.c_str());
  else if (d.value == 0 || d.value == 6)
    r.addMessage(kEventCourier, d.kId, d.t, "@%d|%d@%s's courier was killed by @%s@.", owner, o.color, o.name.c_str(),
                 d.value == 0 ? "s" : "u");
}

void TreeKey(DataReport& d) {
  if (d.messages) d.r.addMessage(kEventTreeThrone, 0, d.t, "The World Tree is at %d%%!", d.value);
}

void ThroneKey(DataReport& d) {
  if (d.messages) d.r.addMessage(kEventTreeThrone, 0, d.t, "The Frozen Throne is at %d%%!", d.value);
}

void RoshanKey(DataReport& d) {
  if (d.messages) d.r.addMessage(kEventRoshan, 0, d.t, "Roshan has been slain by @%s@!", d.value == 0 ? "s" : "u");
}

void AegisOnKey(DataReport& d) {
  if (d.messages)
    d.r.addMessage(kEventAegis, 0, d.t, "@%d|%d@%s has acquired Aegis of the Immortal", d.kId, d.k.color,
                   DisplayName(d.r, d.kId).c_str());
}

void AegisOffKey(DataReport& d) {
  if (d.messages)
    d.r.addMessage(kEventAegis, 0, d.t, "@%d|%d@%s has lost the Aegis of the Immortal", d.kId, d.k.color,
                   DisplayName(d.r, d.kId).c_str());
}

// "Mode<keywords>": the value is nonzero when a player chose the mode, zero when the map set it.
void ModeKey(DataReport& d) {
  Replay& r = d.r;
  MatchModeKeywords(r, d.rest);
  if (!d.messages) return;
  if (d.value != 0)
    r.addMessage(kEventMode, 0, d.t, "@%d|%d@%s has selected %s mode", d.kId, d.k.color, d.k.name.c_str(),
                 r.gameModeText.c_str());
  else
    r.addMessage(kEventMode, 0, d.t, "Game mode automatically set to %s", r.gameModeText.c_str());
}

void RuneStoreKey(DataReport& d) {
  const int rune = static_cast<int>(TailNumber(d.rest));
  // Remembered per player, so that RuneUseKey can tell a bottled rune from one just picked up.
  d.s.storedRune[d.kId] = rune;
  if (d.messages)
    d.r.addMessage(kEventRune, 0, d.t, "@%d|%d@%s has bottled the @r%d@ rune", d.kId, d.k.color, d.k.name.c_str(),
                   rune);
}

void RuneUseKey(DataReport& d) {
  const int rune = static_cast<int>(TailNumber(d.rest));
  if (!d.messages) return;
  // "RuneStore3" followed by "RuneUse3" reads as the use of a stored rune; clearing the entry
  // makes a further "RuneUse3" a newly acquired one.
  if (rune == d.s.storedRune[d.kId]) {
    d.s.storedRune[d.kId] = 0;
    d.r.addMessage(kEventRune, 0, d.t, "@%d|%d@%s has used the stored @r%d@ rune", d.kId, d.k.color, d.k.name.c_str(),
                   rune);
  } else {
    d.r.addMessage(kEventRune, 0, d.t, "@%d|%d@%s has acquired a @r%d@ rune", d.kId, d.k.color, d.k.name.c_str(), rune);
  }
}

void LevelKey(DataReport& d) {
  // The map counts up to level 25; the times list holds 32 entries, so higher reports stop there.
  int64_t target = TailNumber(d.rest);
  if (target > kMaxLevelTimes) target = kMaxLevelTimes;
  DotaPlayerStats& ks = d.k.mapStats;
  // Skipped levels get the present time: from level 3, "Level5" fills entries 3 and 4 and sets the
  // level to 5. Entry n is thus the time of level n + 1. A repeated or lower report changes
  // nothing.
  while (ks.level < target) {
    if (ks.level >= 0) ks.levelTimes[static_cast<size_t>(ks.level)] = d.t;
    ++ks.level;
  }
}

// "CK<kills>D<denies>N<neutrals>": the creep figures of the value's slot.
void CreepKey(DataReport& d) {
  int32_t kills = 0, denies = 0, neutrals = 0;
  std::string_view rest = d.rest;
  // All three numbers must be read before one is stored, so a broken key leaves the old figures.
  // "CK45D12N30" sets 45 kills, 12 denies and 30 neutrals, replacing the earlier values.
  if (ReadSigned(rest, kills) && Expect(rest, 'D') && ReadSigned(rest, denies) && Expect(rest, 'N') &&
      ReadSigned(rest, neutrals)) {
    d.r.mapEvents.reportedFigures |= kFigureCreepKills | kFigureCreepDenies | kFigureNeutralKills;
    d.k.mapStats.creepKills = kills;
    d.k.mapStats.creepDenies = denies;
    d.k.mapStats.neutralKills = neutrals;
  }
}

// The keys of the mission "Data", matched in this order: a whole key, or a name followed by its
// number.
struct DataKeyRule {
  std::string_view name;
  bool whole;
  void (*handle)(DataReport&);
};
// The first match ends the search, so a new name that begins with the name of a rule matched by
// prefix must stand before that rule.
constexpr DataKeyRule kDataKeys[] = {
    {"GameStart", true, GameStartKey}, {"Pool", false, PoolKey},
    {"Ban", false, DraftKey},          {"Pick", false, DraftKey},
    {"Hero", false, HeroKey},          {"Assist", false, AssistKey},
    {"Tower", false, BuildingKey},     {"Rax", false, BuildingKey},
    {"Courier", false, CourierKey},    {"Tree", true, TreeKey},
    {"Throne", true, ThroneKey},       {"Roshan", true, RoshanKey},
    {"AegisOn", true, AegisOnKey},     {"AegisOff", true, AegisOffKey},
    {"Mode", false, ModeKey},          {"RuneStore", false, RuneStoreKey},
    {"RuneUse", false, RuneUseKey},    {"Level", false, LevelKey},
    {"CK", false, CreepKey},
};

// Finds the rule for a key and calls its handler with the tail behind the name, such as "011" for
// "Tower011". Keys matching no rule are ignored.
void DataKey(DotaEventContext& c, std::string_view key, int32_t value) {
  for (const DataKeyRule& rule : kDataKeys) {
    if (rule.whole ? key != rule.name : !StartsWith(key, rule.name)) continue;
    ActionParseState& s = c.parse;
    const uint8_t kId = PlayerOfSlot(s, value);
    DataReport report{
        c, c.replay, s, s.time, !s.quick, key, key.substr(rule.name.size()), value, kId, c.replay.player(kId)};
    rule.handle(report);
    return;
  }
}

// Stores one item about the player pid, chosen by the key: colour, a figure, hero or inventory.
// Figures overwrite what was counted from single reports.
void SlotKey(DotaEventContext& c, uint8_t pid, std::string_view key, int32_t value) {
  Replay& r = c.replay;
  ReplayPlayer& p = r.player(pid);
  DotaPlayerStats& ps = p.mapStats;
  if (key == "id") {
    // The map's own numbering of the player: 0-4 and 5-9 for the two sides' players. Other values
    // name no playing colour and are ignored.
    if (value < 0 || value > 10) return;
    // Colour 6 belongs to no player, so values from 6 up move by one: 5 stays 5, 6 becomes 7 and
    // 10 becomes 11. The team is derived from the colour and has to be set with it.
    p.color = static_cast<uint8_t>(value <= 5 ? value : value + 1);
    p.team = p.color > 5 ? 1 : 0;
  } else if (key.size() == 1 && key[0] >= '1' && key[0] <= '7') {
    // The order must match the bits set below: "3" selects creepKills and sets bit 2.
    int32_t* fields[7] = {&ps.kills, &ps.deaths, &ps.creepKills, &ps.creepDenies, &ps.assists, &ps.gold, &ps.neutralKills};
    // Keys "1"-"7" are the figures in the order of the ReportedFigure bits.
    *fields[key[0] - '1'] = value;
    r.mapEvents.reportedFigures |= 1u << (key[0] - '1');
  } else if (key == "9") {
    ps.heroId = static_cast<ObjectId>(value);
    if (p.build.mapHero < 0) {
      if (const HeroInfo* hero = c.data.HeroByUnitId(ps.heroId)) p.build.mapHero = HeroRecordForReport(r, p.team, hero->index);
    }
  } else if (!key.empty() && key[0] == '8') {
    // Set by any key starting with 8, before the slot is checked. The last character is the
    // inventory slot, 0 to 5, and an item missing from the tables is stored as 0.
    r.endInventoryFlag = true;
    char last = key.back();
    if (last < '0' || last > '5') return;
    const ItemInfo* item = c.data.ItemById(static_cast<ObjectId>(value));
    ps.finalInventory[static_cast<size_t>(last - '0')] = item ? item->index : 0;
  }
}

}  // namespace

// Gives a building its place in buildingDeathTimes, or -1. A side has 18 entries: 0-8 the towers
// of level 1 to 3 by lane, 9-11 melee and 12-14 ranged barracks, 15-16 the level 4 towers, 17 the
// main building. The Scourge's bottom level 2 tower is 18 + 2 * 3 + 1 = 25.
int BuildingIndex(int side, int kind, int lane, int level) {
  if (side != 0 && side != 1) return -1;
  const int base = side * 18;
  switch (kind) {
    case kBuildingTower:
      // The lane is checked but does not enter the index; Building moves the second tower one
      // entry on.
      if (level == 4) return lane >= 0 && lane <= 2 ? base + 15 : -1;
      if (level < 1 || level > 3 || lane < 0 || lane > 2) return -1;
      return base + lane * 3 + (level - 1);
    case kBuildingMelee:
    case kBuildingRanged:
      if (lane < 0 || lane > 2) return -1;
      return base + (kind == kBuildingMelee ? 9 : 12) + lane;
    case kBuildingMain:
      return base + 17;
    default:
      return -1;
  }
}

// The player of a slot colour, or 0 when the colour is outside the table. The argument is 64 bits
// wide because numbers from keys can exceed 32 bits; it is tested before it is narrowed.
uint8_t PlayerOfSlot(const ActionParseState& parse, int64_t slotColor) {
  if (slotColor < 0 || slotColor >= static_cast<int64_t>(parse.colorToPlayer.size())) return 0;
  return parse.colorToPlayer[static_cast<size_t>(slotColor)];
}

// Writes the player's name, followed by "(kills-deaths)" when the map version and the known
// figures allow, and returns the number of bytes. No terminating zero is written, so callers must
// use the returned length.
size_t DisplayName(const Replay& replay, uint8_t playerId, char* out, size_t capacity) {
  const ReplayPlayer& p = replay.player(playerId);
  if (replay.dotaMajor >= 6 && replay.dotaMinor >= 54 && FigureKnown(replay, p, kFigureKills | kFigureDeaths)) {
    char buf[300];
    int n = std::snprintf(buf, sizeof buf, "%s (%d-%d)", p.name.c_str(), p.mapStats.kills, p.mapStats.deaths);
    size_t len = n < 0 ? 0 : static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
    len = Utf8PrefixLength(std::string_view(buf, len), capacity);
    std::memcpy(out, buf, len);
    return len;
  }
  size_t len = Utf8PrefixLength(p.name.view(), capacity);
  std::memcpy(out, p.name.c_str(), len);
  return len;
}

std::string DisplayName(const Replay& replay, uint8_t playerId) {
  char buf[300];
  return std::string(buf, DisplayName(replay, playerId, buf, sizeof buf));
}

// Returns the player with the lowest colour of a side, or 0 when it has none. Sides are 1 and 2
// here, unlike the 0 and 1 of BuildingIndex. With colours 9 and 7 present, side 2 yields the
// player of colour 7.
uint8_t SideCaptain(const Replay& replay, int side) {
  const int low = side == 1 ? 1 : side == 2 ? 7 : -1;
  if (low < 0) return 0;
  uint8_t best = 0;
  int bestColor = 0;
  for (uint8_t id : replay.orderedIds()) {
    int color = replay.player(id).color;
    if (color < low || color > low + 4) continue;
    if (best == 0 || color < bestColor) {
      best = id;
      bestColor = color;
    }
  }
  return best;
}

// Mission "Global" carries the winner, "Data" the events, and a mission made of digits the figures
// of the slot it names. Other missions are ignored, though hasMapStats is set for them as well.
void HandleSyncStoredInteger(DotaEventContext& c, std::string_view mission, std::string_view key, int32_t value) {
  Replay& r = c.replay;
  r.mapEvents.hasMapStats = true;
  if (mission == "Global") {
    // The winner report: 1 Sentinel, 2 Scourge. Other values name no side and are ignored.
    if (key != "Winner" || (value != 1 && value != 2)) return;
    // The loser's main building falls at the end: a Sentinel win fills entry 35 (18 + 17), a
    // Scourge win entry 17, as BuildingIndex numbers them.
    r.mapEvents.buildingDeathTimes[value == 1 ? 35 : 17] = c.parse.time;
    r.mapEvents.mapWinner = value;
    r.mapEndTime = c.parse.time;
    return;
  }
  if (mission == "Data") {
    DataKey(c, key, value);
    return;
  }
  // Tested apart, because the digit loop would let an empty mission pass.
  if (mission.empty()) return;
  for (char ch : mission)
    if (!IsDigit(ch)) return;
  const uint8_t pid = PlayerOfSlot(c.parse, TailNumber(mission));
  if (pid == 0) return;
  SlotKey(c, pid, key, value);
}

// Of the reports handled here, "Hero" followed by digits in mission "Data" counts a death without
// a killer; others just set hasMapStats.
void HandleSyncStoredText(DotaEventContext& c, std::string_view mission, std::string_view key) {
  c.replay.mapEvents.hasMapStats = true;
  if (mission != "Data" || !StartsWith(key, "Hero")) return;
  std::string_view slot = key.substr(4);
  if (slot.empty()) return;
  for (char ch : slot)
    if (!IsDigit(ch)) return;
  // Every report names a victim: the deaths of everyone are counted from here on.
  c.replay.mapEvents.reportedFigures |= kFigureDeaths;
  HeroDeath(c, PlayerOfSlot(c.parse, TailNumber(slot)));
}

namespace {

// The platform's names of the figures it keeps.
uint32_t PlatformFigureBit(std::string_view name) {
  struct Name {
    std::string_view name;
    uint32_t bit;
  };
  static constexpr Name kNames[] = {{"Kills", kFigureKills},           {"Deaths", kFigureDeaths},
                                    {"Assists", kFigureAssists},       {"CreepKills", kFigureCreepKills},
                                    {"CreepDenies", kFigureCreepDenies}, {"Neutrals", kFigureNeutralKills},
                                    {"Gold", kFigureGold}};
  for (const Name& n : kNames)
    if (n.name == name) return n.bit;
  return 0;
}

// Expects a single bit; a combination or an unknown one gives nullptr. A figure added to
// PlatformFigureBit needs a case here to be stored.
int32_t* FigureField(DotaPlayerStats& s, uint32_t bit) {
  switch (bit) {
    case kFigureKills: return &s.kills;
    case kFigureDeaths: return &s.deaths;
    case kFigureCreepKills: return &s.creepKills;
    case kFigureCreepDenies: return &s.creepDenies;
    case kFigureAssists: return &s.assists;
    case kFigureGold: return &s.gold;
    case kFigureNeutralKills: return &s.neutralKills;
    default: return nullptr;
  }
}

}  // namespace

bool IsPlatformCache(std::string_view cache) { return cache == "meta" || cache == "d"; }

// Takes the platform's figures in two steps: cache "meta" says which figure a letter stands for,
// then cache "d" gives values under that letter with the player's index as key. If "meta" names
// "a" as "Kills", then mission "a", key "7", value 12 in "d" sets 12 kills for the player of
// colour 9. The naming has to come first.
void HandlePlatformStore(DotaEventContext& c, std::string_view cache, std::string_view mission, std::string_view key,
                         int32_t value) {
  if (mission.size() != 1 || mission[0] < 'a' || mission[0] > 'z') return;
  uint32_t& named = c.events.platformFigures[static_cast<size_t>(mission[0] - 'a')];
  if (cache == "meta") {
    named = PlatformFigureBit(key);
    return;
  }
  // Cache "d": the figure of one player's index. A letter the platform did not name says nothing.
  if (named == 0 || key.empty() || key.size() > 2) return;
  for (char ch : key)
    if (!IsDigit(ch)) return;
  const int64_t index = TailNumber(key);
  if (index > 9) return;
  // Indexes 0-4 become colours 1-5 and 5-9 become 7-11, passing over 6.
  const uint8_t pid = PlayerOfSlot(c.parse, index < 5 ? index + 1 : index + 2);
  if (pid == 0) return;
  DotaPlayerStats& s = c.replay.player(pid).mapStats;
  if (int32_t* field = FigureField(s, named)) {
    *field = value;  // the platform's end-of-game figure replaces what was counted
    // Makes FigureKnown accept the figure for this player and, for deaths, stops HeroDeath from
    // adding to it.
    s.knownFigures |= named;
  }
}

// True when all bits asked for are covered. The two sources add up: kills reported by the map and
// deaths by the platform together satisfy a question for both.
bool FigureKnown(const Replay& replay, const ReplayPlayer& player, uint32_t figure) {
  return ((replay.mapEvents.reportedFigures | player.mapStats.knownFigures) & figure) == figure;
}

// Follows the chat vote for swapping two players of opposite sides. "-switch n" opens it, "-ok" or
// "-switch accept" approves and "-no" ends it. The vote lives in mapEvents, where a
// switchInitiator of 0 means that none is open.
void HandleSwitchCommand(DotaEventContext& c, uint8_t playerId, std::string_view text) {
  Replay& r = c.replay;
  if (!(r.gameModeFlags & (uint64_t{1} << kModeSwitchOn)) || r.hasObservers) return;
  DotaMapEvents& ev = r.mapEvents;
  ActionParseState& s = c.parse;
  const GameTime t = s.time;

  // While a vote is open this branch returns for any text, so another "-switch n" has no effect
  // until the vote ends or is 60000 old.
  if (ev.switchInitiator != 0 && t - ev.switchStartTime < 60000) {
    if (text == "-ok" || text == "-switch accept") {
      s.switchAccepted[playerId] = 1;
      int total = 0, yes = 0;
      for (uint8_t id : r.orderedIds()) {
        const ReplayPlayer& p = r.player(id);
        // Players who left and computer players count neither towards the total nor as approvals.
        if (p.hasLeft || p.isComputer) continue;
        ++total;
        if (s.switchAccepted[id]) ++yes;
      }
      // A "-no" ends the vote at once, so nobody is counted against it here: the switch needs
      // the approval of half the players (both of two).
      if (yes < total / 2 || (yes <= 1 && total == 2)) return;
      ReplayPlayer& a = r.player(ev.switchInitiator);
      ReplayPlayer& b = r.player(ev.switchTarget);
      // Written before the swap, so the message shows the old colours.
      if (!s.quick)
        r.addMessage(kEventSwitch, 0, t, "The switch process between @%d|%d@%s and @%d|%d@%s has been completed successfully",
                     a.id, a.color, DisplayName(r, a.id).c_str(), b.id, b.color, DisplayName(r, b.id).c_str());
      std::swap(a.color, b.color);
      std::swap(a.team, b.team);
      ev.switchInitiator = ev.switchTarget = 0;
    } else if (text == "-no") {
      ev.switchInitiator = ev.switchTarget = 0;
    }
    return;
  }
  if (text.size() < 9 || !StartsWith(text, "-switch ") || text[8] < '1' || text[8] > '5') return;
  // Approvals of an earlier vote must not count; the initiator approves by asking.
  s.switchAccepted.fill(0);
  s.switchAccepted[playerId] = 1;
  int target = text[8] - '0';
  // The digit counts within the other side: "-switch 3" from colour 2 aims at colour 9, from
  // colour 8 at colour 3. If nobody has that colour, no vote opens.
  if (r.player(playerId).color < 6) target += 6;
  for (uint8_t id : r.orderedIds()) {
    if (r.player(id).color == target) {
      ev.switchInitiator = playerId;
      ev.switchTarget = id;
      ev.switchStartTime = t;
      return;
    }
  }
}

// ---- plain-text rendering of the markup

namespace {

constexpr const char* kRuneNames[6] = {"", "Haste", "Regeneration", "Double Damage", "Illusion", "Invisibility"};
// Indexed by the digit HeroKill writes: 3 to 9 are streak lengths and 0 is 10 or more. Entries 1
// and 2 are empty, as HeroKill makes no message for such streaks.
constexpr const char* kSpreeTexts[10] = {
    "is beyond GODLIKE. Someone KILL HIM!!!!!!", "", "", "is on a killing spree!", "is dominating!",
    "has a mega kill!", "is unstoppable!!", "is wicked sick!!", "has a monster kill!!", "is GODLIKE!!!"};
constexpr const char* kMultiKillTexts[6] = {"", "", "just got a Double Kill!", "just got a Triple Kill!!!",
                                            "just got a Ultra Kill!!!", "is on a Rampage!!!"};

}  // namespace

// Replaces the markup in one pass. At an "@" the fixed forms are tried first, then the player
// form; an "@" that starts none of them is copied.
std::string RenderEventText(const Replay& replay, std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '@') {
      out += s[i++];
      continue;
    }
    // Three-character side items.
    if (i + 2 < s.size() && s[i + 2] == '@' && SideOfTextMark(s[i + 1]) >= 0) {
      out += SideNamesOf(SideOfTextMark(s[i + 1])).title;
      i += 3;
      continue;
    }
    // Four-character rune, spree and multi-kill items; a digit not listed gives nothing.
    if (i + 3 < s.size() && s[i + 3] == '@' && IsDigit(s[i + 2]) && (s[i + 1] == 'r' || s[i + 1] == 'm' || s[i + 1] == 'k')) {
      int d = s[i + 2] - '0';
      if (s[i + 1] == 'r' && d >= 1 && d <= 5) out += kRuneNames[d];
      if (s[i + 1] == 'm') out += kSpreeTexts[d];
      if (s[i + 1] == 'k' && d >= 2 && d <= 5) out += kMultiKillTexts[d];
      i += 4;
      continue;
    }
    // Player item: id, optional "|" colour, "@", then the name up to space, tab or "/".
    size_t j = i + 1;
    int64_t id = 0;
    bool digits = false;
    while (j < s.size() && IsDigit(s[j])) {
      // Stops growing so that a long run of digits cannot overflow; such an id fails the range
      // test below, and the text's own name is used.
      if (id < 100000) id = id * 10 + (s[j] - '0');
      ++j;
      digits = true;
    }
    if (digits && j < s.size() && s[j] == '|') {
      ++j;
      while (j < s.size() && IsDigit(s[j])) ++j;
    }
    if (!digits || j >= s.size() || s[j] != '@') {
      out += s[i++];  // not an item: the "@" stays as it is
      continue;
    }
    ++j;
    size_t nameEnd = j;
    while (nameEnd < s.size() && s[nameEnd] != ' ' && s[nameEnd] != '\t' && s[nameEnd] != '/') ++nameEnd;
    // The name in the text wins; the record's name fills in when the text has none. For "@3|3@Bob
    // (2-1)" this step adds "Bob", and the loop then copies " (2-1)" as ordinary text.
    if (id >= 0 && id < kMaxPlayerIds && !replay.player(static_cast<uint8_t>(id)).name.empty() &&
        s.substr(j, nameEnd - j).empty())
      out += replay.player(static_cast<uint8_t>(id)).name.view();
    else
      out.append(s.substr(j, nameEnd - j));
    i = nameEnd;
  }
  return out;
}

}  // namespace vantor
