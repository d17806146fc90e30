// The JSON form of a game report. Keys are the model's field names in camelCase; a figure the
// game did not tell is null.

#include <optional>

#include "cli/report_output.h"

namespace vantor::cli {

namespace {

using nlohmann::json;

// Keeps an unknown figure apart from a real 0: an empty optional gives null, an optional holding 0
// gives 0. Both branches are spelled as json because the conditional operator needs one common
// type.
template <typename T>
json OrNull(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

// Used for a player's own hero; the draft lists write the name alone.
json HeroJson(const ReportHero& hero) {
  return {{"name", hero.name},
          {"properName", hero.properName},
          {"shortName", hero.shortName},
          {"heroNumber", hero.heroNumber}};
}

// The keys that exist only for a DotA player. PlayerJson merges this object into the general one,
// so a key used in both would take its value from here.
json DotaPlayerJson(const PlayerReport& p, const ReportOutputOptions& options) {
  json pj;
  pj["side"] = p.side;
  pj["hero"] = p.hero ? HeroJson(*p.hero) : json(nullptr);
  pj["level"] = p.level;
  pj["kills"] = OrNull(p.kills);
  pj["deaths"] = OrNull(p.deaths);
  pj["assists"] = OrNull(p.assists);
  pj["creepKills"] = OrNull(p.creepKills);
  pj["creepDenies"] = OrNull(p.creepDenies);
  pj["neutralKills"] = OrNull(p.neutralKills);
  pj["gold"] = OrNull(p.gold);
  pj["buildCost"] = p.buildCost;
  pj["lane"] = p.lane;
  json inventory = json::array();
  // An empty slot is written as null and not skipped, so the position in the array still tells the
  // slot: items in the first and third place give name, null, name.
  for (const auto& item : p.finalInventory) inventory.push_back(item ? json(item->name) : json(nullptr));
  pj["finalInventory"] = inventory;
  json skills = json::array();
  // Unset marks become null: an empty id, a slot below 0, a skillLevel of 0 or less. Slot 0 is a
  // real slot and stays 0.
  for (const ReportSkill& s : p.skills)
    skills.push_back({{"level", s.level},
                      {"name", OrNull(s.name)},
                      {"time", s.time},
                      {"id", s.id.empty() ? json(nullptr) : json(s.id)},
                      {"slot", s.slot >= 0 ? json(s.slot) : json(nullptr)},
                      {"skillLevel", s.skillLevel > 0 ? json(s.skillLevel) : json(nullptr)}});
  pj["skills"] = skills;
  // Learn clicks in no build, with the reason: kept apart from the levels.
  json rejected = json::array();
  for (const ReportSkill& s : p.rejectedSkills)
    rejected.push_back({{"name", OrNull(s.name)},
                        {"time", s.time},
                        {"id", s.id.empty() ? json(nullptr) : json(s.id)},
                        {"reason", s.rejection}});
  pj["rejectedSkills"] = rejected;
  json items = json::array();
  for (const ReportItem& item : p.items)
    items.push_back({{"name", item.name}, {"time", item.time}, {"cost", item.cost}});
  pj["items"] = items;
  pj["levelTimes"] = p.levelTimes;
  pj["deathTimes"] = p.deathTimes;
  pj["reviveTimes"] = p.reviveTimes;
  // Without kill figures the matrix is null, as an empty array would read as a player with no
  // kills or deaths against anyone.
  if (p.kills) {
    json matrix = json::array();
    for (const ReportKillEntry& e : p.killMatrix)
      matrix.push_back({{"playerId", e.playerId}, {"kills", e.kills}, {"deaths", e.deaths}});
    pj["killMatrix"] = matrix;
  } else {
    pj["killMatrix"] = nullptr;
  }
  json wards = json::array();
  for (const ReportWard& w : p.wards) wards.push_back({{"time", w.time}, {"x", w.x}, {"y", w.y}});
  pj["wards"] = wards;
  pj["wardPurchases"] = {{"observers", p.wardPurchases.observers},
                         {"sentries", p.wardPurchases.sentries},
                         {"gold", p.wardPurchases.gold}};
  // Points and segments are bare arrays to be read by position: [time, experience] for a point,
  // [start, end, startValue, endValue] for a stretch of the gold line.
  if (options.timeline) {
    json experience = json::array();
    for (const ExperiencePoint& e : p.experience) experience.push_back({e.time, e.experience});
    json gold = json::array();
    for (const GoldSegment& s : p.goldLine.segments) gold.push_back({s.start, s.end, s.startValue, s.endValue});
    pj["timeline"] = {{"experience", experience}, {"gold", gold}};
  }
  return pj;
}

json PlayerJson(const GameReport& g, const PlayerReport& p, const ReportOutputOptions& options) {
  json pj = {{"id", p.id},
             {"name", p.name},
             {"isHost", p.isHost},
             {"team", p.team},
             {"color", p.color},
             {"race", RaceName(p.race)},
             {"detectedRace", RaceName(p.detectedRace)},
             {"isComputer", p.isComputer},
             {"isObserver", p.isObserver},
             {"handicap", p.handicap},
             {"actionCount", p.actionCount}};
  // Left out altogether for a human player, unlike the figures below, which turn null.
  if (p.isComputer) pj["aiLevel"] = AiName(p.aiLevel);
  pj["apm"] = OrNull(p.apm);
  // The three leave keys hang on hasLeft, so whatever the model holds in these fields for a player
  // who stayed is not shown as a departure.
  pj["leaveTime"] = p.hasLeft ? json(p.leaveTime) : json(nullptr);
  pj["leaveReason"] = p.hasLeft ? json(p.leaveReason) : json(nullptr);
  pj["leaveResult"] = p.hasLeft ? json(p.leaveResult) : json(nullptr);
  json categories = json::array();
  for (int c = 0; c < kActionCategoryCount; ++c)
    categories.push_back({{"name", ActionCategoryName(c)}, {"count", p.actionCategories[static_cast<size_t>(c)]}});
  pj["actionCategories"] = categories;
  json groups = json::array();
  // Groups are numbered from 1 in the output: index 0 becomes group 1 and index 9 becomes group
  // 10.
  for (size_t group = 0; group < 10; ++group)
    groups.push_back({{"group", group + 1}, {"assigned", p.groupAssigns[group]}, {"selected", p.groupSelects[group]}});
  pj["hotkeyGroups"] = groups;
  if (p.apmSeries)
    pj["apmSeries"] = {
        {"binWidth", p.apmSeries->binWidth}, {"maxRate", p.apmSeries->maxRate}, {"rates", p.apmSeries->rates}};
  else
    pj["apmSeries"] = nullptr;
  pj["longestIdle"] = {{"duration", p.longestIdle.duration}, {"start", p.longestIdle.start}};
  // Observers get no DotA keys even in a DotA game, so a consumer must expect "side", "hero" and
  // the rest to be missing from some entries of "players".
  if (g.isDota && !p.isObserver) pj.update(DotaPlayerJson(p, options));
  return pj;
}

json DraftJson(const DraftReport& draft) {
  json pool = json::array();
  for (const ReportHero& hero : draft.pool) pool.push_back(hero.name);
  // Bans and picks share one shape and keep the order of their lists.
  auto entries = [](const std::vector<DraftEntry>& list) {
    json out = json::array();
    for (const DraftEntry& e : list) out.push_back({{"side", e.side}, {"hero", e.hero.name}});
    return out;
  };
  // A firstSide below 0 becomes null, while 0 is kept as a side. The captains are always a pair,
  // in index order.
  return {{"pool", pool},
          {"bans", entries(draft.bans)},
          {"picks", entries(draft.picks)},
          {"firstSide", draft.firstSide < 0 ? json(nullptr) : json(draft.firstSide)},
          {"captains", {draft.captains[0], draft.captains[1]}}};
}

}  // namespace

// Builds the whole object, the general keys first and the DotA ones after the isDota test. Strings
// are taken over unrepaired, so the result should be printed through JsonText: a plain dump()
// throws on invalid UTF-8. This json type sorts its keys by name, so the order of the assignments
// does not show in the output.
json ReportJson(const GameReport& g, const ReportOutputOptions& options) {
  json j;
  j["file"] = g.file;
  const ReplayHeader& h = g.header;
  // Any product other than the expansion is written as WAR3.
  j["header"] = {{"patch", g.patch},
                 {"patchVersion", h.patchVersion},
                 {"build", h.build},
                 {"lengthMs", h.lengthMs},
                 {"headerVersion", h.headerVersion},
                 {"product", h.product == kProductExpansion ? "W3XP" : "WAR3"}};
  j["gameName"] = g.gameName;
  j["mapPath"] = g.mapPath;
  j["hostName"] = g.hostName;
  j["settings"] = {{"speed", g.speed},           {"visibility", g.visibility},
                   {"observers", g.observers},   {"teamsTogether", g.teamsTogether},
                   {"fixedTeams", g.fixedTeams}, {"fullSharedControl", g.fullSharedControl},
                   {"randomHero", g.randomHero}, {"randomRaces", g.randomRaces}};
  j["endTime"] = g.length;
  j["saverId"] = g.saverId;
  j["winnerTeam"] = g.winnerTeam;
  j["winnerSource"] = WinnerSourceName(g.winnerSource);
  json players = json::array();
  json observers = json::array();
  // An observer appears twice: as a full entry in "players" and by name in "observers".
  for (const PlayerReport& p : g.players) {
    players.push_back(PlayerJson(g, p, options));
    if (p.isObserver) observers.push_back(p.name);
  }
  j["players"] = players;
  j["observers"] = observers;
  j["chatLines"] = g.chatLines;
  j["pings"] = g.pings;
  j["systemMessages"] = g.systemMessages;
  j["mapCommands"] = g.mapCommands;
  if (options.chat) {
    json chat = json::array();
    for (const ReportMessage& m : g.messages) {
      json mj = {{"time", m.time}, {"playerId", m.playerId}, {"mode", m.mode}};
      // A ping has a place and no text, so its entry holds x and y where other messages hold
      // "text".
      if (m.mode == kChatPing) {
        mj["x"] = m.x;
        mj["y"] = m.y;
      } else {
        mj["text"] = m.text;
      }
      chat.push_back(mj);
    }
    j["chat"] = chat;
  }
  j["isDota"] = g.isDota;
  // Everything below is for DotA games, so another game lacks these keys entirely, even "events"
  // when options.events is set.
  if (!g.isDota) return j;
  j["dotaVersion"] = g.dotaVersionText;
  j["dotaVersionSource"] = DotaVersionSourceName(g.dotaVersionSource);
  // The key is missing when there is no fit value; the test is also what allows the dereference
  // for "share".
  if (g.dotaVersionFit)
    j["dotaVersionFit"] = {{"known", g.dotaIdsKnown}, {"seen", g.dotaIdsSeen}, {"share", *g.dotaVersionFit}};
  j["gameModeText"] = g.gameMode;
  j["skillMixing"] = g.skillMixing;
  j["mapWinner"] = g.mapWinner;
  j["gameStartTime"] = OrNull(g.gameStartTime);
  j["creepSpawnTime"] = g.creepSpawnTime;
  j["mapEndTime"] = OrNull(g.mapEndTime);
  j["statsFromMap"] = g.statsFromMap;
  j["inventoryFromMap"] = g.inventoryFromMap;
  json teams = json::array();
  for (const TeamReport& t : g.teams) {
    json tj = {{"side", t.side},   {"name", t.name}, {"players", t.playerIds},    {"captain", t.captain},
               {"score", OrNull(t.score)}, {"gold", t.gold}, {"experience", t.experience}};
    // As with the players' timeline, each point is a bare [time, value] pair.
    if (options.timeline) {
      json gold = json::array();
      for (const GoldPoint& point : t.goldTimeline) gold.push_back({point.time, point.value});
      tj["goldTimeline"] = gold;
    }
    teams.push_back(tj);
  }
  j["teams"] = teams;
  // Repeats the scores of the first two teams at the top level. The size tests keep a report with
  // fewer teams from being read past its end; the score is then null, as it is for a team whose
  // score is unknown.
  j["sentinelScore"] = g.teams.size() > 0 ? OrNull(g.teams[0].score) : json(nullptr);
  j["scourgeScore"] = g.teams.size() > 1 ? OrNull(g.teams[1].score) : json(nullptr);
  j["draft"] = DraftJson(g.draft);
  json buildings = json::array();
  for (const BuildingKill& b : g.buildingKills)
    buildings.push_back({{"index", b.index}, {"side", b.side}, {"name", b.name}, {"time", b.time}});
  j["buildingKills"] = buildings;
  // Without the option the key is missing; with it, a game that has no events gives an empty
  // array.
  if (options.events) {
    json events = json::array();
    for (const ReportEvent& e : g.events)
      events.push_back({{"time", e.time}, {"type", e.type}, {"playerId", e.playerId}, {"text", e.text}});
    j["events"] = events;
  }
  return j;
}

}  // namespace vantor::cli
