// The JSON form of a game report. Keys are the model's field names in camelCase; a figure the
// game did not tell is null. Members are written in the order they are read here; the writer
// puts every object in key order.

#include <optional>

#include "cli/report_output.h"

namespace vantor::cli {

namespace {

void HeroJson(JsonWriter& w, const ReportHero& hero) {
  w.beginObject();
  w.key("name").value(hero.name);
  w.key("properName").value(hero.properName);
  w.key("shortName").value(hero.shortName);
  w.key("heroNumber").value(hero.heroNumber);
  w.endObject();
}

// An id the click named; null for an empty level.
void IdOrNull(JsonWriter& w, const std::string& id) {
  if (id.empty())
    w.null();
  else
    w.value(id);
}

// The members of a DotA player (not an observer), written into his object.
void DotaPlayerMembers(JsonWriter& w, const PlayerReport& p, const ReportOutputOptions& options) {
  w.key("side").value(p.side);
  w.key("hero");
  // key() has already written the name and the colon, so exactly one value must follow: both
  // branches write one. The same holds for the other null branches below.
  if (p.hero)
    HeroJson(w, *p.hero);
  else
    w.null();
  w.key("level").value(p.level);
  w.key("kills").value(p.kills);
  w.key("deaths").value(p.deaths);
  w.key("assists").value(p.assists);
  w.key("creepKills").value(p.creepKills);
  w.key("creepDenies").value(p.creepDenies);
  w.key("neutralKills").value(p.neutralKills);
  w.key("gold").value(p.gold);
  w.key("buildCost").value(p.buildCost);
  w.key("lane").value(p.lane);
  w.key("finalInventory").beginArray();
  // An empty slot is written as null and not skipped, so an item's index in the array stays its
  // index in finalInventory.
  for (const auto& item : p.finalInventory) {
    if (item)
      w.value(item->name);
    else
      w.null();
  }
  w.endArray();
  w.key("skills").beginArray();
  // Entries stay in the order of p.skills. A level with no skill learnt still gets an object, with
  // null for what is not known.
  for (const ReportSkill& s : p.skills) {
    w.beginObject();
    w.key("level").value(s.level);
    w.key("name").value(s.name);
    w.key("time").value(s.time);
    w.key("id");
    IdOrNull(w, s.id);
    w.key("slot");
    // Slot 0 is a real slot, so only a negative number means none: -1 gives null, 0 gives 0.
    if (s.slot >= 0)
      w.value(s.slot);
    else
      w.null();
    w.key("skillLevel");
    // Here 0 already means none, unlike slot above: 0 gives null, 1 gives 1.
    if (s.skillLevel > 0)
      w.value(s.skillLevel);
    else
      w.null();
    w.endObject();
  }
  w.endArray();
  // Learn clicks in no build, with the reason: kept apart from the levels.
  w.key("rejectedSkills").beginArray();
  // These objects have no level, slot or skillLevel; the rejection text is written under "reason".
  for (const ReportSkill& s : p.rejectedSkills) {
    w.beginObject();
    w.key("name").value(s.name);
    w.key("time").value(s.time);
    w.key("id");
    IdOrNull(w, s.id);
    w.key("reason").value(s.rejection);
    w.endObject();
  }
  w.endArray();
  w.key("items").beginArray();
  for (const ReportItem& item : p.items) {
    w.beginObject();
    w.key("name").value(item.name);
    w.key("time").value(item.time);
    w.key("cost").value(item.cost);
    w.endObject();
  }
  w.endArray();
  w.key("levelTimes").array(p.levelTimes);
  w.key("deathTimes").array(p.deathTimes);
  w.key("reviveTimes").array(p.reviveTimes);
  w.key("killMatrix");
  // The matrix depends on whether the kills are known, not on its own size. Without kills it is
  // null; with known kills and no entries it is an empty array, so a reader can tell "not known"
  // from "nobody".
  if (p.kills) {
    w.beginArray();
    for (const ReportKillEntry& e : p.killMatrix) {
      w.beginObject();
      w.key("playerId").value(e.playerId);
      w.key("kills").value(e.kills);
      w.key("deaths").value(e.deaths);
      w.endObject();
    }
    w.endArray();
  } else {
    w.null();
  }
  w.key("wards").beginArray();
  for (const ReportWard& ward : p.wards) {
    w.beginObject();
    w.key("time").value(ward.time);
    w.key("x").value(ward.x);
    w.key("y").value(ward.y);
    w.endObject();
  }
  w.endArray();
  // These counts are plain numbers and not optional ones, so a player who bought no wards gets
  // zeros here, not null.
  w.key("wardPurchases").beginObject();
  w.key("observers").value(p.wardPurchases.observers);
  w.key("sentries").value(p.wardPurchases.sentries);
  w.key("gold").value(p.wardPurchases.gold);
  w.endObject();
  // Without the option the key is left out altogether. The "gold" inside this object does not
  // clash with the player's own "gold" above, because the writer sorts and merges keys for each
  // object on its own.
  if (options.timeline) {
    w.key("timeline").beginObject();
    w.key("experience").beginArray();
    for (const ExperiencePoint& e : p.experience) {
      // Points are written as bare arrays to keep long lines short: [time, experience]. The
      // position gives the meaning, so the order of these two calls is part of the format.
      w.beginArray();
      w.value(e.time);
      w.value(e.experience);
      w.endArray();
    }
    w.endArray();
    w.key("gold").beginArray();
    // Each segment becomes [start, end, startValue, endValue]. The segments keep the model's
    // order; a reader who wants them by time has to sort them, as the text form does.
    for (const GoldSegment& s : p.goldLine.segments) {
      w.beginArray();
      w.value(s.start);
      w.value(s.end);
      w.value(s.startValue);
      w.value(s.endValue);
      w.endArray();
    }
    w.endArray();
    w.endObject();
  }
}

// Writes one player as an object. DotaPlayerMembers adds to the same open object at the end, so
// its top-level keys must differ from the ones here: of two members with one key the writer keeps
// only the last.
void PlayerJson(JsonWriter& w, const GameReport& g, const PlayerReport& p, const ReportOutputOptions& options) {
  w.beginObject();
  w.key("id").value(p.id);
  w.key("name").value(p.name);
  w.key("isHost").value(p.isHost);
  w.key("team").value(p.team);
  w.key("color").value(p.color);
  w.key("race").value(RaceName(p.race));
  w.key("detectedRace").value(RaceName(p.detectedRace));
  w.key("isComputer").value(p.isComputer);
  w.key("isObserver").value(p.isObserver);
  w.key("handicap").value(p.handicap);
  w.key("actionCount").value(p.actionCount);
  // A human player has no "aiLevel" key, in contrast to the leave figures below, which are null
  // when they do not apply.
  if (p.isComputer) w.key("aiLevel").value(AiName(p.aiLevel));
  w.key("apm").value(p.apm);
  // The three leave keys are present either way, and are null together for a player who did not
  // leave.
  if (p.hasLeft) {
    w.key("leaveTime").value(p.leaveTime);
    w.key("leaveReason").value(p.leaveReason);
    w.key("leaveResult").value(p.leaveResult);
  } else {
    w.key("leaveTime").null();
    w.key("leaveReason").null();
    w.key("leaveResult").null();
  }
  w.key("actionCategories").beginArray();
  // Categories with a count of 0 are written too, so the array has kActionCategoryCount entries
  // for each player and index c means the same category in all of them.
  for (int c = 0; c < kActionCategoryCount; ++c) {
    w.beginObject();
    w.key("name").value(ActionCategoryName(c));
    w.key("count").value(p.actionCategories[static_cast<size_t>(c)]);
    w.endObject();
  }
  w.endArray();
  w.key("hotkeyGroups").beginArray();
  // The arrays count groups from 0 and the output from 1: index 0 is written as group 1, index 9
  // as group 10. Unused groups are written with zeros.
  for (size_t group = 0; group < 10; ++group) {
    w.beginObject();
    w.key("group").value(group + 1);
    w.key("assigned").value(p.groupAssigns[group]);
    w.key("selected").value(p.groupSelects[group]);
    w.endObject();
  }
  w.endArray();
  w.key("apmSeries");
  if (p.apmSeries) {
    w.beginObject();
    w.key("binWidth").value(p.apmSeries->binWidth);
    w.key("maxRate").value(p.apmSeries->maxRate);
    w.key("rates").array(p.apmSeries->rates);
    w.endObject();
  } else {
    w.null();
  }
  w.key("longestIdle").beginObject();
  w.key("duration").value(p.longestIdle.duration);
  w.key("start").value(p.longestIdle.start);
  w.endObject();
  // Observers, and all players of a game that is not DotA, end here without the DotA keys; those
  // are missing, not null.
  if (g.isDota && !p.isObserver) DotaPlayerMembers(w, p, options);
  w.endObject();
}

// Writes the draft as one object. It is written for a DotA game without a draft as well, with
// whatever empty lists the model holds.
void DraftJson(JsonWriter& w, const DraftReport& draft) {
  // Writes the array that follows a key, so the caller must have called key() just before. Bans
  // and picks share it and so have the same form.
  auto entries = [&](const std::vector<DraftEntry>& list) {
    w.beginArray();
    for (const DraftEntry& e : list) {
      w.beginObject();
      w.key("side").value(e.side);
      w.key("hero").value(e.hero.name);
      w.endObject();
    }
    w.endArray();
  };
  w.beginObject();
  w.key("pool").beginArray();
  // The pool has no sides, so its heroes are bare names, while bans and picks are objects.
  for (const ReportHero& hero : draft.pool) w.value(hero.name);
  w.endArray();
  w.key("bans");
  entries(draft.bans);
  w.key("picks");
  entries(draft.picks);
  w.key("firstSide");
  // Side 0 is a real side; only a negative number means that the first side is not known.
  if (draft.firstSide < 0)
    w.null();
  else
    w.value(draft.firstSide);
  w.key("captains").array(draft.captains);
  w.endObject();
}

}  // namespace

// Writes the members that suit any game first, then stops at isDota for other games, so anything
// added after that point appears for DotA games only. It neither opens nor closes the report's own
// object, and each object or array it opens inside is closed again before the next member.
void WriteReportMembers(JsonWriter& w, const GameReport& g, const ReportOutputOptions& options) {
  w.key("file").value(g.file);
  const ReplayHeader& h = g.header;
  w.key("header").beginObject();
  w.key("patch").value(g.patch);
  w.key("patchVersion").value(h.patchVersion);
  w.key("build").value(h.build);
  w.key("lengthMs").value(h.lengthMs);
  w.key("headerVersion").value(h.headerVersion);
  w.key("product").value(h.product == kProductExpansion ? "W3XP" : "WAR3");
  w.endObject();
  w.key("gameName").value(g.gameName);
  w.key("mapPath").value(g.mapPath);
  w.key("hostName").value(g.hostName);
  w.key("settings").beginObject();
  w.key("speed").value(g.speed);
  w.key("visibility").value(g.visibility);
  // This is the observer setting, inside "settings". The "observers" further down is a list of
  // names in the outer object, so the two do not replace each other.
  w.key("observers").value(g.observers);
  w.key("teamsTogether").value(g.teamsTogether);
  w.key("fixedTeams").value(g.fixedTeams);
  w.key("fullSharedControl").value(g.fullSharedControl);
  w.key("randomHero").value(g.randomHero);
  w.key("randomRaces").value(g.randomRaces);
  w.endObject();
  w.key("endTime").value(g.length);
  w.key("saverId").value(g.saverId);
  w.key("winnerTeam").value(g.winnerTeam);
  w.key("winnerSource").value(WinnerSourceName(g.winnerSource));
  w.key("players").beginArray();
  for (const PlayerReport& p : g.players) PlayerJson(w, g, p, options);
  w.endArray();
  w.key("observers").beginArray();
  // Observers are in "players" as well, with isObserver set; this list only repeats their names.
  for (const PlayerReport& p : g.players)
    if (p.isObserver) w.value(p.name);
  w.endArray();
  w.key("chatLines").value(g.chatLines);
  w.key("pings").value(g.pings);
  w.key("systemMessages").value(g.systemMessages);
  w.key("mapCommands").value(g.mapCommands);
  if (options.chat) {
    w.key("chat").beginArray();
    for (const ReportMessage& m : g.messages) {
      w.beginObject();
      w.key("time").value(m.time);
      w.key("playerId").value(m.playerId);
      w.key("mode").value(m.mode);
      // A ping has a position and no text, so its object carries "x" and "y" in place of "text". A
      // reader has to look at "mode" or test for the keys.
      if (m.mode == kChatPing) {
        w.key("x").value(m.x);
        w.key("y").value(m.y);
      } else {
        w.key("text").value(m.text);
      }
      w.endObject();
    }
    w.endArray();
  }
  w.key("isDota").value(g.isDota);
  // isDota is written before this return, so a reader can tell why the members below are missing.
  if (!g.isDota) return;
  w.key("dotaVersion").value(g.dotaVersionText);
  w.key("dotaVersionSource").value(DotaVersionSourceName(g.dotaVersionSource));
  // The three figures go together. Without a fit the whole object is left out, not written as
  // null.
  if (g.dotaVersionFit) {
    w.key("dotaVersionFit").beginObject();
    w.key("known").value(g.dotaIdsKnown);
    w.key("seen").value(g.dotaIdsSeen);
    w.key("share").value(*g.dotaVersionFit);
    w.endObject();
  }
  w.key("gameModeText").value(g.gameMode);
  w.key("skillMixing").value(g.skillMixing);
  w.key("mapWinner").value(g.mapWinner);
  w.key("gameStartTime").value(g.gameStartTime);
  w.key("creepSpawnTime").value(g.creepSpawnTime);
  w.key("mapEndTime").value(g.mapEndTime);
  w.key("statsFromMap").value(g.statsFromMap);
  w.key("inventoryFromMap").value(g.inventoryFromMap);
  w.key("teams").beginArray();
  for (const TeamReport& t : g.teams) {
    w.beginObject();
    w.key("side").value(t.side);
    w.key("name").value(t.name);
    // Only the ids are listed; they match the "id" of the entries in the outer "players".
    w.key("players").array(t.playerIds);
    w.key("captain").value(t.captain);
    w.key("score").value(t.score);
    w.key("gold").value(t.gold);
    w.key("experience").value(t.experience);
    if (options.timeline) {
      w.key("goldTimeline").beginArray();
      for (const GoldPoint& point : t.goldTimeline) {
        w.beginArray();
        w.value(point.time);
        w.value(point.value);
        w.endArray();
      }
      w.endArray();
    }
    w.endObject();
  }
  w.endArray();
  w.key("sentinelScore");
  // The two scores repeat the ones in "teams" by position: entry 0 for the Sentinel, entry 1 for
  // the Scourge. The size checks give null when the team is missing, and the score itself may be
  // null too.
  if (g.teams.size() > 0)
    w.value(g.teams[0].score);
  else
    w.null();
  w.key("scourgeScore");
  if (g.teams.size() > 1)
    w.value(g.teams[1].score);
  else
    w.null();
  w.key("draft");
  DraftJson(w, g.draft);
  w.key("buildingKills").beginArray();
  for (const BuildingKill& b : g.buildingKills) {
    w.beginObject();
    w.key("index").value(b.index);
    w.key("side").value(b.side);
    w.key("name").value(b.name);
    w.key("time").value(b.time);
    w.endObject();
  }
  w.endArray();
  // This stands after the return for other games, so the events option adds nothing to a game that
  // is not DotA.
  if (options.events) {
    w.key("events").beginArray();
    for (const ReportEvent& e : g.events) {
      w.beginObject();
      w.key("time").value(e.time);
      w.key("type").value(e.type);
      w.key("playerId").value(e.playerId);
      w.key("text").value(e.text);
      w.endObject();
    }
    w.endArray();
  }
}

}  // namespace vantor::cli
