#pragma once
// What the game cache knows about the players of a lobby (or of an opened replay): per name the
// games played, the best and worst kill-death result and the share of games won; and which of
// them have played together before. Each game counts once (the same game saved twice too).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/library/cache/game_cache.h"
#include "app/library/lobby/lobby_screenshot.h"
#include "app/library/statistics/player_aliases.h"

namespace vantor {

struct GameReport;

struct LobbyPlayer {
  std::string name;         // UTF-8; empty rows are skipped
  int color = 0;            // slot colour
  bool unreadable = false;  // a name was written there that the picture's reader could not read
  int games = 0;
  bool hasKd = false;
  int bestKills = 0, bestDeaths = 0, worstKills = 0, worstDeaths = 0;
  int wins = 0, losses = 0;
  bool found() const { return games > 0; }
  // "Won %": wins x 100 / (wins + losses); -1 without a decided game.
  int wonPercent() const { return wins + losses ? wins * 100 / (wins + losses) : -1; }
};

// The lobby's three groups of slots, by slot colour: 1-5 the Sentinel, 7-11 the Scourge, the rest
// (12 and above) the observers.
enum class LobbySide { kSentinel, kScourge, kObservers };
LobbySide LobbySideOf(int color);
// "Sentinel", "Scourge", "Observers".
const char* LobbySideName(LobbySide side);

// What a row shows for its player: the name, or for a name that could not be read the marker
// "(unreadable)".
inline constexpr std::string_view kUnreadableName = "(unreadable)";
std::string LobbyRowName(const LobbyPlayer& player);

// The rows of a lobby picture's twelve names (in the order of the lobby's name rows): the five
// Sentinel slots (colours 1-5) and the five Scourge slots (7-11), named or not, and the two
// observer slots (colour 12) when a name was read, or found unreadable, on either. No names: the
// empty lobby.
std::vector<LobbyPlayer> LobbyRows(const LobbyNames& names = {});
// The rows of a game's players: in a DotA game the Sentinel's players in colour order, the
// Scourge's, then the observers (colour 12); the empty lobby for any other game.
std::vector<LobbyPlayer> LobbyRowsOfGame(const GameReport& report);

// Fills the statistics of the players and returns the played-together report: one line for each
// exact set of two or more names seen together in cached games, in increasing order of the
// set's bit mask ("A, B have played 3 games together."). Each game counts once: copies of one
// game (the same game key) count as one, while different games count apart even when their
// files carry the same time. currentGamePath: the file of the game at hand (empty none); a set
// seen only in that game is not history and is left out.
std::vector<std::string> AnalysePlayers(std::vector<LobbyPlayer>& players, const GameCache& cache,
                                        const std::string& currentGamePath = {}, const PlayerAliases& aliases = {});

}  // namespace vantor
