/*
 * Derives small printable facts from a finished GameReport without changing it. The team, hero and
 * observer lookups return pointers into the report they are given, so it must outlive them and its
 * vectors must stay unaltered meanwhile.
 */
#include "export/report_facts.h"

#include "core/colors.h"
#include "core/game_time.h"
#include "replay/side_and_race_names.h"

namespace vantor {

std::string_view ReportLaneName(int lane) {
  static constexpr std::string_view kNames[] = {"None", "Top", "Mid", "Bot", "AFK?"};
  return lane >= 0 && lane < 5 ? kNames[lane] : kNames[0];
}

GameTime ShownTime(const GameReport& game, GameTime time, bool relTime) {
  // Without a start report the time stays as it is. Subtracting as uint32_t makes a time before
  // the start wrap rather than overflow a signed type.
  uint32_t start = relTime ? static_cast<uint32_t>(game.gameStartTime.value_or(0)) : 0u;
  return static_cast<GameTime>(static_cast<uint32_t>(time) - start);
}

std::string MapTitle(std::string_view mapPath) {
  size_t slash = mapPath.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? mapPath : mapPath.substr(slash + 1);
  // Searched after the folder is cut, so only the file name's last dot counts: "Maps\DotA
  // v6.84c.w3x" gives "DotA v6.84c".
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string MapFolder(std::string_view mapPath) {
  size_t slash = mapPath.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string() : std::string(mapPath.substr(0, slash));
}

// The version packs as major * 2600 + minor * 26 + letter: 17785 gives 6, 84 and letter 1, which
// is "b".
int DotaMajor(const GameReport& game) { return game.dotaVersion / 2600; }
int DotaMinor(const GameReport& game) { return game.dotaVersion % 2600 / 26; }
std::string DotaLetter(const GameReport& game) {
  int letter = game.dotaVersion % 26;
  return letter > 0 ? std::string(1, static_cast<char>('a' + letter)) : std::string();
}

const TeamReport* SideTeam(const GameReport& game, int side) {
  for (const TeamReport& team : game.teams)
    if (team.side == side) return &team;
  return nullptr;
}

const TeamReport* KillDetailsTeam(const GameReport& game, const PlayerReport& player) {
  return SideTeam(game, player.side == kSentinelSide ? kScourgeSide : kSentinelSide);
}

const ReportHero* HeroOf(const PlayerReport& player) {
  return player.hero ? &*player.hero : nullptr;
}

std::vector<const PlayerReport*> ListedObservers(const GameReport& game, bool withoutSlot) {
  std::vector<const PlayerReport*> out;
  size_t sides = 0;
  for (const TeamReport& team : game.teams) sides += team.playerIds.size();
  // Also returns early for a report with no players, as 0 >= 0.
  if (sides >= game.players.size()) return out;
  for (const PlayerReport& p : game.players)
    if (p.color > 11 || (withoutSlot && p.slotStatus == 0)) out.push_back(&p);
  return out;
}

std::string NeutraliseBrackets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte is sound in UTF-8, where no byte of a multi-byte character equals a
  // bracket. Each bracket grows to three bytes, so the text may exceed the reserved size.
  for (char c : text) {
    if (c == '[')
      out += "\xEF\xBC\xBB";
    else if (c == ']')
      out += "\xEF\xBC\xBD";
    else
      out += c;
  }
  return out;
}

std::string RgbText(Color c) { return FormatText("#%02X%02X%02X", ColorRed(c), ColorGreen(c), ColorBlue(c)); }

}  // namespace vantor
