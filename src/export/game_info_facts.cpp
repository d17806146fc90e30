/*
 * Puts a finished GameReport into words for display: a list of field and value pairs, a matchup
 * line, and one player's figures as a line. The report supplies nearly everything; the replay
 * itself is read just for its two end times. Optional figures pass through Figure, so an
 * unreported number shows as "?" and cannot be taken for zero. PlayerStatsLine takes its last part
 * from LeaveText, which keeps the wording of an early leave in one place. Nothing here keeps state
 * or changes its input, so the functions can be called in any order once the report is built.
 */
#include "export/game_info_facts.h"

#include <algorithm>

#include "analysis/dota_common_data.h"
#include "core/game_time.h"
#include "core/text.h"
#include "export/report_facts.h"
#include "replay/side_and_race_names.h"

namespace vantor {

namespace {

// The winner as the DotA map or the guesses tell it: "Sentinel", "Scourge (judging by chat)",
// "Unknown"; empty for a winner report that names no side.
std::string DotaWinnerText(const DotaWinner& winner) {
  // The empty text matters to GameInfoFacts, which then leaves out the "Winner" fact altogether.
  if (winner.side < 0) return winner.reported ? std::string() : std::string("Unknown");
  std::string text = DotaSideName(winner.side);
  // A winner that the map itself reported stands without a remark; any other source is named in
  // brackets.
  if (winner.source != WinnerSource::kMap) text += std::string(" (") + WinnerSourcePhrase(winner.source) + ")";
  return text;
}

std::string Figure(const std::optional<int32_t>& value) { return value ? std::to_string(*value) : std::string("?"); }

}  // namespace

std::vector<GameFact> GameInfoFacts(const Replay& replay, const GameReport& game) {
  std::vector<GameFact> facts;
  auto add = [&](const char* field, std::string value) { facts.push_back({field, std::move(value)}); };
  if (!game.fileDateTime.empty()) add("Replay saved", game.fileDateTime);
  add("Patch version", game.patch);
  std::string_view path = game.mapPath;
  // Either slash ends the folder, and the last one stays with it: "Maps\Download\x.w3x" gives the
  // name "x.w3x" and the location "Maps\Download\". Without a slash the whole path is the name and
  // the location is empty.
  const size_t slash = path.find_last_of("\\/");
  add("Map name", std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
  add("Map location", std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1)));
  add("Game name", game.gameName);
  if (game.isDota) add("Game mode", game.gameMode);
  // Which tables read the game and why: a renamed map is recognised by what happens in it.
  if (game.isDota && !game.dotaVersionGrounds.empty())
    add("DotA version", (game.dotaVersion > 0 ? game.dotaVersionText : std::string("unknown")) + " (from the " +
                            game.dotaVersionGrounds + ")");
  add("Host name", game.hostName);
  // FillGameRecord leaves the name empty for saver id 0; a saver whose name is empty reads the
  // same.
  add("Replay saver", game.saverId == 0 || game.saverName.empty() ? std::string("Unknown") : game.saverName);
  // The post-processing makes the map's end report the end of the game and keeps the end of the
  // stream (where the saver left) in mapEndTime.
  std::string length = FormatGameTime(replay.endTime, kTimeHours | kTimeSeconds);
  // kNeverTime means no such time was kept, so it must be ruled out before formatting; equal times
  // would add nothing to the length.
  if (replay.mapEndTime != kNeverTime && replay.mapEndTime != replay.endTime)
    length += " (saver quit at " + FormatGameTime(replay.mapEndTime, kTimeHours | kTimeSeconds) + ")";
  add("Game length", std::move(length));

  std::vector<const PlayerReport*> observers = ListedObservers(game, true);
  std::string observerNames;
  for (const PlayerReport* p : observers) observerNames += (observerNames.empty() ? "" : ", ") + p->name;
  if (game.isDota) {
    const TeamReport* sentinel = SideTeam(game, 0);
    const TeamReport* scourge = SideTeam(game, 1);
    const DotaWinner winner = DecodeDotaWinner(game.mapWinner);
    // Both teams must have been found as well, since their pointers are dereferenced below.
    if (winner.reported && sentinel && scourge) {
      add("Players", FormatText("%zuv%zu", sentinel->playerIds.size(), scourge->playerIds.size()));
      add("Game score (may be wrong)", Figure(sentinel->score) + "/" + Figure(scourge->score));
    }
    if (std::string text = DotaWinnerText(winner); !text.empty()) add("Winner", std::move(text));
    if (!observers.empty()) add("Observers", observerNames);
  } else {
    // Team numbers count from 0, so team 0 reads "Team 1". A single winner is shown by name;
    // several names, or none, give the team number.
    if (game.winnerTeam < 0)
      add("Winner", "Unknown");
    else if (game.winnerNames.size() == 1)
      add("Winner", game.winnerNames.front());
    else
      add("Winner", FormatText("Team %d", game.winnerTeam + 1));
    if (!observerNames.empty()) add("Observers", observerNames);
  }
  return facts;
}

std::string MatchupText(const GameReport& game, const DotaCommonData* common) {
  std::vector<const PlayerReport*> players;
  for (const PlayerReport& p : game.players)
    if (p.color < 12 && p.slotStatus != 0) players.push_back(&p);
  // Stable, so players who share a colour keep the report's order.
  std::stable_sort(players.begin(), players.end(),
                   [](const PlayerReport* a, const PlayerReport* b) { return a->color < b->color; });
  std::string out;
  for (size_t i = 0; i < players.size(); ++i) {
    const PlayerReport& p = *players[i];
    // Only neighbours in colour order are compared. Teams 0, 0, 1 give "A, B VS C", while
    // interleaved teams 0, 1, 0 give "A VS B VS C".
    if (i > 0) out += players[i - 1]->team != p.team ? " VS " : ", ";
    out += p.name;
    if (!game.isDota) continue;
    if (const ReportHero* hero = HeroOf(p)) {
      // An absent table and a hero without an abbreviation both give an empty view here, and so
      // both fall back to the short name.
      std::string_view abbreviation = common ? common->HeroAbbreviation(hero->heroNumber) : std::string_view();
      out += " (" + (abbreviation.empty() ? hero->shortName : std::string(abbreviation)) + ")";
    }
  }
  return out;
}

std::string PlayerStatsLine(const GameReport& game, const PlayerReport& player) {
  const ReportHero* hero = HeroOf(player);
  std::string out = player.name + " (" + (hero ? hero->name : std::string("No Hero")) + ")";
  out += FormatText(", level %d, build cost %u", player.level, player.buildCost);
  // This decides about the two parts as a whole; within them a single missing figure still reads
  // "?".
  if (game.statsFromMap) {
    out += ", KDA: " + Figure(player.kills) + "-" + Figure(player.deaths) + "-" + Figure(player.assists);
    out += ", CS: " + Figure(player.creepKills) + "/" + Figure(player.creepDenies);
  }
  out += ", lane: " + std::string(ReportLaneName(player.lane));
  out += ", APM: " + (player.apm ? std::to_string(*player.apm) : std::string("?"));
  out += ", left: " + LeaveText(game, player);
  return out;
}

std::string LeaveText(const GameReport& game, const PlayerReport& player) {
  // Leaving as the replay ends is staying to the end.
  const bool left = player.id < 128 && player.hasLeft && player.leaveTime < game.length;
  return left ? FormatGameTime(player.leaveTime, kTimeHours | kTimeSeconds) : std::string("End");
}

bool ListsFigure(const GameReport& game, ReportedFigure figure) {
  if (figure != kFigureAssists && figure != kFigureNeutralKills) return true;
  return game.statsFromMap;
}

}  // namespace vantor
