#pragma once
// What the game info page reads: the list of the game's facts (field and value, in the order the
// page shows them), the matchup line that goes to the clipboard, one player's figures as a line
// of text, when each player left, and which figures the players' list has columns for. The front
// ends print these texts as they are.

#include <string>
#include <vector>

#include "export/game_report.h"
#include "replay/replay.h"

namespace vantor {

class DotaCommonData;

struct GameFact {
  std::string field;  // "Patch version", "Map name", ...
  std::string value;
};

// The facts of a loaded game: when the replay was saved, patch, map name and folder, game name,
// game mode (DotA), host, saver, length, then for DotA the side sizes and score (only when a
// winner is known), the winner and the observers. The length reads "50:12 (saver quit at
// 52:40)" when the map reported the end of the game before the replay ended.
std::vector<GameFact> GameInfoFacts(const Replay& replay, const GameReport& game);

// "A (Abbr), B (Abbr) VS C (Abbr), D (Abbr)": the players of colours 0-11 that hold a slot, by
// colour, with " VS " between the teams. In DotA each name is followed by the hero's
// abbreviation from the common data (its short name when it has none); common may be nullptr.
std::string MatchupText(const GameReport& game, const DotaCommonData* common);

// One player's figures on one line:
// "Name (Hero), level 16, build cost 9450, KDA: 7-3-12, CS: 120/15, lane: Mid, APM: 95, left: End"
// (LeaveText).
// A figure the map did not report reads "?"; without any reported statistics the KDA and CS parts
// are left out.
std::string PlayerStatsLine(const GameReport& game, const PlayerReport& player);

// When the player left: his leave time ("31:35", "1:05:36"), or "End" for a player who stayed to
// the end of the replay.
std::string LeaveText(const GameReport& game, const PlayerReport& player);

// Whether the players' list has a column for a figure: kills, deaths and the creep figures always
// (a figure the map did not report reads "?"); assists and neutral kills, which the later maps
// added to their reports, when the game carries the map's (or the hosting platform's) statistics.
bool ListsFigure(const GameReport& game, ReportedFigure figure);

}  // namespace vantor
