/*
 * Fills in a replay field by field, without reading a replay file, so the export tests know the
 * values they compare. The constructor sets the game's own data first, then the seats, the builds
 * and map statistics, and last the chat. Names and messages go through rename and say, which keep
 * the byte and wide forms alike. A report is built from the replay as it stands, so a test changes
 * the replay first and calls model afterwards.
 */
#include "report_game.h"

#include "core/text.h"
#include "support/build_game.h"

namespace vantor::test {

ReportGame::ReportGame() : data(FixtureData684()) {
  common = DotaCommonData::Parse("[PDTAG]\r\n1,:storm:\r\n[PLAYDOTAITEMTAG]\r\nBTNTango,:tango:\r\n");
  Replay& r = *replay;
  r.isDota = true;
  // The deleter does nothing because the tables belong to the fixture; an ordinary one would
  // delete an object this game doesn't own.
  r.dotaData = std::shared_ptr<const DotaData>(&data, [](const DotaData*) {});
  r.dotaVersion = MakeVersion(6, 84, 'c');
  r.mapEvents.reportedFigures = kFigureKills | kFigureDeaths | kFigureCreepKills | kFigureCreepDenies | kFigureAssists;
  // The version is held a second time in parts and must agree with dotaVersion above; the letter
  // counts from 0, so 'c' is 2.
  r.dotaMajor = 6;
  r.dotaMinor = 84;
  r.dotaLetter = 2;
  r.gameName.assign("Fun game");
  r.hostName.assign("ann");
  r.mapPath.assign("Maps\\Download\\DotA v6.84c.w3x");
  r.gameModeText.assign("-ap");
  r.header.patchVersion = 26;
  r.header.build = 6059;
  r.endTime = 40 * 60000;
  r.gameStartTime = 90000;
  r.mapEvents.mapWinner = 1;
  r.builds.sentinelScore = 3;
  r.builds.scourgeScore = 1;
  r.builds.sentinelScoreKnown = r.builds.scourgeScoreKnown = true;
  r.fileDateTimeText.assign("01/02/2024 20:15");
  r.filePath = "/games/fun.w3g";
  const struct {
    uint8_t id, color, team;
    const char* name;
  } seats[] = {{1, 1, 0, "Ann"}, {2, 7, 1, "Bob"}, {3, 12, 12, "Obs"}};
  for (const auto& s : seats) {
    ReplayPlayer& p = r.players[s.id];
    p.id = s.id;
    p.color = p.slotColor = s.color;
    p.team = s.team;
    p.slotStatus = 2;
    // Colours above 11 are observers here, which makes Obs with colour 12 one and leaves Ann and
    // Bob as players.
    p.observer = s.color > 11;
    p.leaveTime = r.endTime;
    p.hasLeft = true;
    p.actionCount = 4000;
    rename(s.id, s.name);
    r.playerOrder[static_cast<size_t>(r.playerCount++)] = s.id;
  }
  r.builds.sentinelPlayers[0] = 1;
  r.builds.sentinelCount = 1;
  r.builds.scourgePlayers[0] = 2;
  r.builds.scourgeCount = 1;
  HeroRecord hero;
  hero.heroType = HeroIndex(data, "Storm Walker");
  hero.levelCount = 3;
  hero.skillAtLevel[0] = AbilityIndex(data, "Static Bolt");
  hero.skillAtLevel[1] = AbilityIndex(data, "Storm Gust");
  hero.skillAtLevel[2] = AbilityIndex(data, "Static Bolt");
  hero.levelTime = {100000, 200000, 300000};
  r.builds.heroes.push_back(hero);
  // Index into builds.heroes, so it points at the record just added. Bob gets none.
  ann().build.mapHero = 0;
  ann().build.lane = 2;
  bob().build.lane = 4;
  ann().build.buildCost = 1234;
  ann().build.itemBuild.purchases[0] = {ItemIndex(data, "Tango"), 120000};
  ann().build.itemBuild.purchases[1] = {ItemIndex(data, "Ironwood Branch"), 150000};
  ann().build.itemBuild.count = 2;
  // The figures mirror each other and the scores above: Ann's 3 kills are Bob's 3 deaths and the
  // Sentinel's 3, her 1 death is his kill. killsOf and killedBy are indexed by player id.
  ann().mapStats.kills = 3;
  ann().mapStats.deaths = 1;
  ann().mapStats.killsOf[2] = 3;
  ann().mapStats.killedBy[2] = 1;
  ann().mapStats.finalInventory[0] = ItemIndex(data, "Tango");
  bob().mapStats.kills = 1;
  bob().mapStats.deaths = 3;
  // Replaces the leave time set with the seats: Bob goes at 12:34, well before the 40:00 end.
  bob().leaveTime = 12 * 60000 + 34000;
  r.fileTime = 0;
  // 45 seconds in, which is before gameStartTime at 90 seconds.
  say(1, kChatAll, 45000, "hi all");
  say(2, kChatAllies, 155000, "ok {go} \\ now");
  say(0, kChatSystem, 185000, "@1@Ann killed @2@Bob's hero!", 4);
  say(0, kChatSystem, 215001, "@1@Ann @m3@ and took @r2@ for @s@", 15);
  say(2, kChatPing, 217000, "");
}

// The replay keeps a name in two forms. Changing one alone would leave the old name in the other.
void ReportGame::rename(uint8_t id, std::string_view name) {
  replay->players[id].name.assignBytes(name);
  replay->players[id].nameWide.assign(Utf8ToUtf16(name));
}

// Messages stay in the order of the calls and are not sorted by time. Use the returned reference
// before the next call, since adding a message may move the earlier ones.
ChatMessage& ReportGame::say(uint8_t id, int32_t mode, GameTime time, std::string_view text, int32_t eventType) {
  ChatMessage& m = replay->messages.emplace_back();
  m.playerId = id;
  m.mode = mode;
  m.eventType = eventType;
  m.time = time;
  m.text.assignBytes(text);
  m.textWide.assign(Utf8ToUtf16(text));
  return m;
}

}  // namespace vantor::test
