/*
 * Turns the mode commands typed in a DotA replay into flag bits and a display text. DetectGameMode
 * filters a player's command, reduces it to lower-case letters and hands it to MatchModeKeywords,
 * which stores what MatchModes recognises in the Replay. CreepSpawnTime and FinishGameModeText
 * then read those flags, so FinishGameModeText must run after the last command.
 */
#include "analysis/game_mode.h"

#include <string>

#include "replay/replay.h"

namespace vantor {

namespace {

struct ModeNames {
  std::string_view shortCode;
  std::string_view longName;
};

// A row's index is its bit number in gameModeFlags and must agree with ModeBit: "sd" is row 28, as
// is kModeSingleDraft. Inserting or reordering rows would change the meaning of the flags.
constexpr ModeNames kModes[kModeCount] = {
    {"ap", "allpick"},     {"ar", "allrandom"},
    {"lm", "leaguemode"},  {"mm", "mirrormatch"},
    {"tr", "teamrandom"},  {"dm", "deathmatch"},
    {"mr", "moderandom"},  {"sp", "shuffleplayers"},
    {"aa", "allagility"},  {"ai", "allintelligence"},
    {"as", "allstrength"}, {"id", "itemdrop"},
    {"np", "nopowerups"},  {"sc", "supercreeps"},
    {"em", "easymode"},    {"du", "duplicatemode"},
    {"sh", "samehero"},    {"vr", "voterandom"},
    {"rv", "reverse"},     {"rd", "randomdraft"},
    {"om", "onlymid"},     {"xl", "extendedleague"},
    {"nm", "nomid"},       {"nt", "notop"},
    {"nb", "nobot"},       {"ns", "noswap"},
    {"nr", "norepick"},    {"ts", "terrainsnow"},
    {"sd", "singledraft"}, {"cd", "captainsdraft"},
    {"pm", "poolingmode"}, {"oi", "observerinfo"},
    {"mi", "miniheroes"},  {"cm", "captainsmode"},
    {"fr", "fastrespawn"}, {"mo", "meleeonly"},
    {"ro", "rangeonly"},   {"er", "experimentalrunes"},
    {"rs", "randomside"},  {"so", "switchon"},
};

// The table as the game lists it: 80 entries, short code at 2k and long name at 2k + 1.
std::string_view Entry(int position) {
  // Position 57 gives row 28 and is odd, so it yields "singledraft".
  const ModeNames& m = kModes[position / 2];
  return position % 2 == 0 ? m.shortCode : m.longName;
}

// Limits both the length of a tried piece and the step back after a removal, so it must grow with
// any longer name.
constexpr size_t kLongestEntry = 17;  // "experimentalrunes"

}  // namespace

std::string_view ModeShortCode(int k) { return k >= 0 && k < kModeCount ? kModes[k].shortCode : std::string_view(); }
std::string_view ModeLongName(int k) { return k >= 0 && k < kModeCount ? kModes[k].longName : std::string_view(); }

ModeMatch MatchModes(std::string_view text) {
  ModeMatch result;
  std::string modeText = "-";
  std::string work(text);
  size_t i = 0;
  while (i < work.size()) {
    bool matched = false;
    // The shortest entry starting at i wins; of equally long ones the first in the table.
    for (size_t j = i; j < work.size() && j - i < kLongestEntry && !matched; ++j) {
      std::string_view piece(work.data() + i, j - i + 1);
      for (int e = 0; e < kModeCount * 2; ++e) {
        if (Entry(e) != piece) continue;
        int k = e / 2;
        // The shift needs 64 bits because k reaches 39.
        uint64_t bit = uint64_t{1} << k;
        if (!(result.flags & bit)) {
          modeText += kModes[k].shortCode;
          result.flags |= bit;
        }
        // Removal joins the text on both sides, which can form a new keyword: "sapd" loses "ap",
        // becomes "sd" and ends as "-apsd". A repeated mode is removed too, without being added
        // again. The erase invalidates piece, so the loop must be left at once.
        work.erase(i, j - i + 1);
        // Scanning starts over from the beginning. Positions more than one entry length before
        // i matched nothing before the removal and still cannot, so they are not tried again.
        i = i > kLongestEntry ? i - kLongestEntry : 0;
        matched = true;
        break;
      }
    }
    if (!matched) ++i;
  }
  result.text = std::move(modeText);
  result.unmatched = work.size();
  return result;
}

void MatchModeKeywords(Replay& replay, std::string_view text) {
  ModeMatch match = MatchModes(text);
  // Without a match no mode bit remains and the text is just "-", so a later command can still set
  // the mode.
  replay.gameModeFlags = (replay.gameModeFlags & kModeWtf) | match.flags;
  replay.gameModeText.assign(match.text);
}

std::string ModeLetters(std::string_view command) {
  std::string letters;
  for (char c : command) {
    if (c >= 'A' && c <= 'Z')
      letters += static_cast<char>(c - 'A' + 'a');
    else if (c >= 'a' && c <= 'z')
      letters += c;
  }
  return letters;
}

uint8_t ModeCommandPlayer(const Replay& replay) {
  int lowest = -1;
  int lowestColor = 0;
  for (uint8_t id : replay.orderedIds()) {
    int color = replay.player(id).color;
    if (lowest < 0 || color < lowestColor) {
      lowest = id;
      lowestColor = color;
    }
  }
  return lowest < 0 ? 0 : static_cast<uint8_t>(lowest);
}

void DetectGameMode(Replay& replay, uint8_t playerId, std::string_view command) {
  // The count is tested first because ModeCommandPlayer also answers 0 when there are no players.
  if (replay.playerCount == 0 || ModeCommandPlayer(replay) != playerId) return;
  // Tested before the check for an already set mode, so it still registers after one.
  if (command == "-wtf") {
    replay.gameModeFlags |= kModeWtf;
    return;
  }
  if (replay.gameModeFlags & ~kModeWtf) return;
  if (command.find('-') == std::string_view::npos) return;
  MatchModeKeywords(replay, ModeLetters(command));
}

GameTime CreepSpawnTime(const Replay& replay) {
  if (replay.gameStartTime != 0) return replay.gameStartTime;
  int pickSeconds = 90;
  // The masks are bits 0, 3, 17 and bits 2, 19, 21; the first wins if both apply. For "-ap" the
  // result is 120 * 1000 + 30000 = 150000 ms.
  if (replay.gameModeFlags & 0x20009)
    pickSeconds = 120;
  else if (replay.gameModeFlags & 0x280004)
    pickSeconds = 180;
  return pickSeconds * 1000 + 30000;
}

void FinishGameModeText(Replay& replay) {
  if (!replay.isDota) {
    replay.gameModeText.clear();
    return;
  }
  const bool wtf = (replay.gameModeFlags & kModeWtf) != 0;
  if (!(replay.gameModeFlags & ~kModeWtf)) {
    replay.gameModeText.assign(wtf ? "-wtf" : "Normal mode");
  } else if (wtf) {
    // Each call appends again, so this should run once per load.
    std::string text(replay.gameModeText.view());
    text += " -wtf";
    replay.gameModeText.assign(text);
  }
}

}  // namespace vantor
