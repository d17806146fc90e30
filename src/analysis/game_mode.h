#pragma once
// The DotA game mode: the map's options (all pick, single draft, ...) that the host types as a
// command in the first seconds ("-apsd") or that the map reports itself. Each mode has a short
// code and a long name; mode k owns bit k of Replay::gameModeFlags, and bit 47 marks "-wtf".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/game_time.h"

namespace vantor {

class Replay;

inline constexpr int kModeCount = 40;
inline constexpr int kModeWtfBit = 47;
inline constexpr uint64_t kModeWtf = uint64_t{1} << kModeWtfBit;

// Bit numbers of the modes other code asks about.
enum ModeBit : int {
  kModeAllPick = 0,
  kModeLeague = 2,
  kModeMirrorMatch = 3,
  kModeRandomDraft = 19,
  kModeExtendedLeague = 21,
  kModeSingleDraft = 28,
  kModeVoteRandom = 17,
  kModeSwitchOn = 39,
};

// Short code ("ap") and long name ("allpick") of mode k (0-39); empty for other k.
std::string_view ModeShortCode(int k);
std::string_view ModeLongName(int k);

// The modes a text names, read as MatchModeKeywords describes: their bits, the mode text
// ("-apsd") and how many characters began no keyword (0 when the text is all mode names).
struct ModeMatch {
  uint64_t flags = 0;
  std::string text;
  size_t unmatched = 0;
};
ModeMatch MatchModes(std::string_view text);

// Rebuilds gameModeFlags (keeping the "-wtf" bit) and gameModeText from a text: the text is
// consumed from its start by the shortest short code or long name that matches there
// (case-sensitive); characters that begin none are skipped. Each mode is added once, in the
// order it was recognised: "apsd" and "allpicksingledraft" both give "-apsd".
void MatchModeKeywords(Replay& replay, std::string_view text);

// A command's letters, small: the text the mode keywords are matched against.
std::string ModeLetters(std::string_view command);

// The player whose commands set the mode: the lowest colour in playerOrder (the first listed of
// equal colours); 0 when the replay has no players.
uint8_t ModeCommandPlayer(const Replay& replay);

// A map command typed before 15 seconds of game time: only the lowest-colour player's first mode
// command counts ("-wtf" is recorded at any of his commands).
void DetectGameMode(Replay& replay, uint8_t playerId, std::string_view command);

// When the first creeps are expected: the map's start report, else the end of the picking time
// of the mode (2:00 for all pick, mirror match and vote random, 3:00 for the league modes, else
// 1:30) plus 30 seconds.
GameTime CreepSpawnTime(const Replay& replay);

// End of the load: "Normal mode" when no mode was set, "-wtf" or " -wtf" appended; empty for a
// replay that is not DotA.
void FinishGameModeText(Replay& replay);

}  // namespace vantor
