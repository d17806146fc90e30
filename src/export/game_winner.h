#pragma once
// Who won a game and how that is known, decoded in one place for the report, the game cache's
// readers and the copy names.
//
// A DotA game keeps its winner in one number (DotaMapEvents::mapWinner; the game cache stores it
// as it is): 1 Sentinel and 2 Scourge as the map's winner report names them; when the map sent
// none, the post-processing's guesses -1 / -2 (Sentinel / Scourge, judging by the players' "ff"
// and "gg" in chat) and -3 / -4 (judging by the heroes standing deep in the other side's base at
// the end); 0 when nobody can tell. Other games learn it from the game record's leave results.

#include <cstdint>

#include "replay/replay.h"

namespace vantor {

// Where the winner was learned from.
enum class WinnerSource {
  kNone,          // nobody can tell
  kMap,           // the DotA map's winner report
  kChat,          // DotA: the players' "ff" and "gg" in chat
  kPosition,      // DotA: where the heroes stood at the end
  kLeaveRecords,  // the game record's leave results
};
const char* WinnerSourceName(WinnerSource source);    // "none", "map", "chat", "position", "leaveRecords"
// How a reader is told the source: "reported by the map", "judging by chat", "judging by
// position", "judging by the leave records"; "" for none.
const char* WinnerSourcePhrase(WinnerSource source);

struct DotaWinner {
  int side = -1;  // 0 Sentinel, 1 Scourge, -1 none named
  WinnerSource source = WinnerSource::kNone;  // kMap, kChat or kPosition when a side is named
  bool reported = false;  // the map sent its winner report (a positive number, naming a side or not)
};
DotaWinner DecodeDotaWinner(int32_t mapWinner);

// The winning team number from the leave results (0-based), or -1 when unknown. The saver's
// team (15) is resolved to his team number.
int ResolvedWinnerTeam(const Replay& replay);

struct GameWinner {
  int team = -1;  // 0-based; for DotA 0 Sentinel, 1 Scourge; -1 unknown
  WinnerSource source = WinnerSource::kNone;
};
// The winner, once: a DotA game by its map's report or guess, else by the leave results (in
// DotA only when they name one of the two sides).
GameWinner ResolveWinner(const Replay& replay);

}  // namespace vantor
