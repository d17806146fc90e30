// The text form of a game report for a terminal. Unknown figures print as "?".

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/report_output.h"
#include "core/game_time.h"
#include "core/text.h"
#include "replay/side_and_race_names.h"

namespace vantor::cli {

namespace {

// Every line of the text goes to the terminal through here: names, chat and game names come from
// the replay, and their control characters are shown, not obeyed.
[[gnu::format(printf, 1, 2)]] void Print(const char* format, ...) {
  // Formats twice: the first vsnprintf only measures, the second writes into a string of that
  // size. A line of any length is thus printed whole, with no fixed buffer.
  va_list args;
  va_start(args, format);
  // The measuring call uses up its va_list, so it gets a copy and args stays fresh for the second
  // call.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
  // The size passed counts the terminating null: for "abc" length is 3 and 4 is passed, the last
  // byte landing on the string's own terminator. A length of 0 or a negative one, which means a
  // format error, leaves text empty and nothing is printed.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  // The conversion runs on the finished line, so callers pass strings from the replay as they are.
  const std::string shown = TerminalSafeText(text);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
}

// Columns a text takes on a terminal: East Asian wide characters take two.
size_t DisplayWidth(std::string_view s) {
  // Walks the UTF-8 text one character at a time, decodes each and adds 1 or 2 columns.
  size_t width = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    // The lead byte alone gives the length: 0x41 is 1 byte, 0xC3 starts 2, 0xE4 starts 3, 0xF0
    // starts 4.
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    // A character cut off at the end of the text is not decoded, so no byte past the end is read.
    // cp stays the lead byte, which counts one column, and the step below ends the loop.
    if (len > 1 && i + len <= s.size()) {
      // The mask drops the length bits of the lead byte; each later byte adds 6 bits. For E4 B8
      // AD: 0xE4 & 0x0F is 4, then 0x138, then 0x4E2D, which lies in 0x2E80 to 0xA4CF and so takes
      // two columns.
      cp = c & (0xFF >> (len + 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += len;
    bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
                (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
    width += wide ? 2 : 1;
  }
  return width;
}

// Pads by columns, because a width in a printf format counts bytes: one wide character of 3 bytes
// padded to 10 gets 8 spaces. A text already wider than width is returned whole, not cut, and
// pushes the rest of its line to the right.
std::string Pad(std::string_view s, size_t width) {
  std::string out(s);
  for (size_t w = DisplayWidth(s); w < width; ++w) out += ' ';
  return out;
}

std::string Time(GameTime t) { return FormatGameTime(t, 3); }

// A known 0 prints as "0", so it stays distinct from a figure that is missing.
template <typename T>
std::string Figure(const std::optional<T>& value) {
  return value ? std::to_string(*value) : std::string("?");
}

// An id that belongs to no player gives an empty name, so callers can print the result without a
// check. It is returned by value: a c_str() taken from it holds only until the end of the
// statement.
std::string NameOf(const GameReport& g, uint8_t id) {
  const PlayerReport* p = g.player(id);
  return p ? p->name : std::string();
}

std::string MessageLine(const GameReport& g, const ReportMessage& m) {
  std::string time = Time(m.time);
  std::string name = NameOf(g, m.playerId);
  if (m.mode == kChatPing)
    return FormatText("%s  %s pings the minimap at (%.0f, %.0f)", time.c_str(), name.c_str(), m.x, m.y);
  // System messages name no player. The modes not picked out by these checks are ordinary chat and
  // get their mode in brackets.
  if (m.mode == kChatSystem) return time + "  * " + m.text;
  if (m.mode == kChatCommand) return time + "  " + name + " (command): " + m.text;
  return time + "  [" + ChatModeName(m.mode) + "] " + name + ": " + m.text;
}

// Goes over the players twice: those who play get a line each, then the others share one line.
void PrintPlayers(const GameReport& g) {
  Print("  Players:\n");
  for (const PlayerReport& p : g.players) {
    if (!p.isPlaying) continue;
    std::string race = RaceName(p.race);
    // A random race shows the detected one in brackets after it. On the next line a player with no
    // race shows the detected one alone. With nothing detected the name stays as it is.
    if (p.race == kRaceRandom && p.detectedRace) race += std::string(" (") + RaceName(p.detectedRace) + ")";
    if (p.race == kRaceNone && p.detectedRace) race = RaceName(p.detectedRace);
    // Only slot status 2 prints a team and colour. Teams count from 0 in the model, so team 0
    // prints as "team 1".
    std::string slot = p.slotStatus == 2 ? FormatText("team %u  %s", p.team + 1, Pad(ColorName(p.color), 10).c_str())
                                         : std::string("(no slot)        ");
    std::string what;
    if (p.isComputer) {
      what = std::string("computer (") + AiName(p.aiLevel) + ")";
    } else {
      what = FormatText("%u actions, %s APM", p.actionCount, p.apm ? std::to_string(*p.apm).c_str() : "-");
      if (p.hasLeft) what += ", left at " + Time(p.leaveTime);
    }
    // Neither 100 nor 0 is worth a word; 80 adds ", handicap 80%".
    if (p.handicap != 100 && p.handicap != 0) what += FormatText(", handicap %u%%", p.handicap);
    if (p.isHost) what += ", host";
    // what goes in as an argument and not as the format, so a percent sign in it prints as it
    // stands.
    Print("    %3u  %s %s %s %s\n", p.id, Pad(p.name, 24).c_str(), slot.c_str(), Pad(race, 14).c_str(),
                what.c_str());
  }
  // Picks the text before each name and tells whether the line needs closing: two names give "
  // Observers: A, B" and a line end, none gives no line at all.
  bool anyObserver = false;
  for (const PlayerReport& p : g.players) {
    if (p.isPlaying) continue;
    Print("%s%s", anyObserver ? ", " : "  Observers: ", p.name.c_str());
    anyObserver = true;
  }
  if (anyObserver) Print("\n");
}

// Prints a line of figures and the inventory, then a line for each list that has entries. Lists
// open with a label and no line end, add their entries one by one and close the line themselves.
void PrintDotaPlayer(const GameReport& g, const PlayerReport& p, const ReportOutputOptions& options) {
  std::string heroText = p.hero ? p.hero->name : "No Hero";
  if (p.hero && !p.hero->properName.empty()) heroText += " (" + p.hero->properName + ")";
  // Each figure is looked up on its own, so a line may mix known and unknown ones, such as 5/?/3.
  Print("    %s: %s, level %d, K/D/A %s/%s/%s, creeps %s/%s/%s, gold %s, build cost %u, lane %s, APM %s%s\n",
              p.name.c_str(), heroText.c_str(), p.level, Figure(p.kills).c_str(), Figure(p.deaths).c_str(),
              Figure(p.assists).c_str(), Figure(p.creepKills).c_str(), Figure(p.creepDenies).c_str(),
              Figure(p.neutralKills).c_str(), Figure(p.gold).c_str(), p.buildCost, LaneName(p.lane),
              p.apm ? std::to_string(*p.apm).c_str() : "-",
              p.hasLeft ? (", left at " + Time(p.leaveTime)).c_str() : "");
  std::string inventory;
  // An empty slot prints as "-" so that the others keep their places: "A, -, B".
  for (const auto& item : p.finalInventory)
    inventory += (inventory.empty() ? "" : ", ") + (item ? item->name : std::string("-"));
  Print("      Inventory: %s%s\n", inventory.c_str(), g.inventoryFromMap ? "" : " (estimated)");
  if (!p.skills.empty()) {
    Print("      Skills:");
    // The comma comes before an entry and each format starts its entry with a space, so there is
    // none after the last.
    for (size_t i = 0; i < p.skills.size(); ++i)
      Print("%s %d %s %s", i ? "," : "", p.skills[i].level, p.skills[i].name ? p.skills[i].name->c_str() : "-",
                  Time(p.skills[i].time).c_str());
    Print("\n");
  }
  if (!p.items.empty()) {
    Print("      Items:");
    for (size_t i = 0; i < p.items.size(); ++i)
      Print("%s %s %s (%d)", i ? "," : "", p.items[i].name.empty() ? "?" : p.items[i].name.c_str(),
                  Time(p.items[i].time).c_str(), p.items[i].cost);
    Print("\n");
  }
  if (!p.deathTimes.empty()) {
    Print("      Deaths:");
    // Deaths and revivals are paired by index, so reviveTimes needs an entry for each death.
    for (size_t i = 0; i < p.deathTimes.size(); ++i)
      Print("%s %s (back %s)", i ? "," : "", Time(p.deathTimes[i]).c_str(), Time(p.reviveTimes[i]).c_str());
    Print("\n");
  }
  // The matrix prints only when the kills are known, the same condition under which the JSON form
  // writes it.
  if (p.kills && !p.killMatrix.empty()) {
    Print("      Against:");
    for (size_t i = 0; i < p.killMatrix.size(); ++i)
      Print("%s %s %u/%u", i ? "," : "", NameOf(g, p.killMatrix[i].playerId).c_str(), p.killMatrix[i].kills,
                  p.killMatrix[i].deaths);
    Print("\n");
  }
  if (!p.wards.empty()) Print("      Wards: %zu\n", p.wards.size());
  if (p.wardPurchases.observers || p.wardPurchases.sentries)
    Print("      Ward sets bought: %d observer, %d sentry (%lld gold)\n", p.wardPurchases.observers,
          p.wardPurchases.sentries, static_cast<long long>(p.wardPurchases.gold));
  if (options.timeline) {
    Print("      Experience:");
    for (const ExperiencePoint& e : p.experience) Print(" %s=%d", Time(e.time).c_str(), e.experience);
    Print("\n      Gold:");
    // The report is const, so a copy is sorted. The stable sort leaves segments with the same
    // start in the model's order.
    std::vector<GoldSegment> segments = p.goldLine.segments;
    std::stable_sort(segments.begin(), segments.end(),
                     [](const GoldSegment& a, const GoldSegment& b) { return a.start < b.start; });
    for (const GoldSegment& s : segments)
      Print(" %s-%s=%d..%d", Time(s.start).c_str(), Time(s.end).c_str(), s.startValue, s.endValue);
    Print("\n");
  }
}

void PrintActions(const GameReport& g) {
  Print("  Actions:\n");
  for (const PlayerReport& p : g.players) {
    // Computer players and those who do not play get no line here.
    if (!p.isPlaying || p.isComputer) continue;
    std::string line;
    // Unlike the JSON form, categories with a count of 0 are skipped; with none left the line says
    // "none".
    for (int c = 0; c < kActionCategoryCount; ++c)
      if (uint32_t n = p.actionCategories[static_cast<size_t>(c)])
        line += (line.empty() ? "" : ", ") + std::string(ActionCategoryName(c)) + " " + std::to_string(n);
    std::string groups;
    // Groups count from 0 here and from 1 on screen: index 9 prints as 10. A group neither
    // assigned nor selected is skipped.
    for (size_t k = 0; k < 10; ++k)
      if (p.groupAssigns[k] || p.groupSelects[k])
        groups += FormatText("%s%zu: %u/%u", groups.empty() ? "" : ", ", k + 1, p.groupAssigns[k], p.groupSelects[k]);
    Print("    %s: %s; longest idle %s from %s%s%s\n", p.name.c_str(), line.empty() ? "none" : line.c_str(),
                FormatGameTime(p.longestIdle.duration, 2).c_str(), Time(p.longestIdle.start).c_str(),
                groups.empty() ? "" : "; groups (assigned/selected) ", groups.c_str());
  }
}

// Prints what concerns the whole match first, then each team followed by its players, then draft,
// buildings and events.
void PrintDota(const GameReport& g, const ReportOutputOptions& options) {
  Print("  DotA %s (version from the %s), mode %s\n", g.dotaVersionText.c_str(), g.dotaVersionGrounds.c_str(),
              g.gameMode.c_str());
  // Only teams 0 and 1 are DotA sides; any other number, such as -1, counts as unknown.
  if (g.winnerTeam == 0 || g.winnerTeam == 1)
    Print("  DotA winner: %s (%s)\n", DotaSideTitle(g.winnerTeam), WinnerSourcePhrase(g.winnerSource));
  else
    Print("  DotA winner: unknown\n");
  Print("  Game start %s, creeps spawn %s, map end %s\n", g.gameStartTime ? Time(*g.gameStartTime).c_str() : "?",
              Time(g.creepSpawnTime).c_str(), g.mapEndTime ? Time(*g.mapEndTime).c_str() : "?");
  Print("  Statistics %s, final inventory %s\n", g.statsFromMap ? "reported by the map" : "not reported",
              g.inventoryFromMap ? "reported by the map" : "estimated from the purchases");
  Print("  Score: Sentinel %s - Scourge %s\n", Figure(g.teams[0].score).c_str(), Figure(g.teams[1].score).c_str());
  for (const TeamReport& team : g.teams) {
    // A captain id of 0 means that the team has none.
    Print("  %s: gold %lld, experience %lld%s%s\n", team.name.c_str(), static_cast<long long>(team.gold),
                static_cast<long long>(team.experience), team.captain ? ", captain " : "",
                team.captain ? NameOf(g, team.captain).c_str() : "");
    // Players come in the order of the team's id list. An id without a player is passed over.
    for (uint8_t id : team.playerIds)
      if (const PlayerReport* p = g.player(id)) PrintDotaPlayer(g, *p, options);
  }
  const DraftReport& d = g.draft;
  if (!d.empty()) {
    Print("  Draft (first %s):", d.firstSide >= 0 ? DotaSideTitle(d.firstSide) : "?");
    if (!d.pool.empty()) {
      Print(" pool");
      for (size_t i = 0; i < d.pool.size(); ++i) Print("%s %s", i ? "," : "", d.pool[i].name.c_str());
      Print(";");
    }
    // Runs the same code for bans and picks. Comparing the address picks the label, so the loop
    // must hold pointers to d's own lists, not copies.
    for (const auto* list : {&d.bans, &d.picks}) {
      if (list->empty()) continue;
      Print(" %s", list == &d.bans ? "bans" : "picks");
      for (size_t i = 0; i < list->size(); ++i)
        Print("%s %s (%s)", i ? "," : "", (*list)[i].hero.name.c_str(),
                    DotaSideName((*list)[i].side));
      Print(";");
    }
    Print("\n");
  }
  if (!g.buildingKills.empty()) {
    Print("  Buildings:");
    for (size_t i = 0; i < g.buildingKills.size(); ++i)
      Print("%s %s %s", i ? "," : "", Time(g.buildingKills[i].time).c_str(), g.buildingKills[i].name.c_str());
    Print("\n");
  }
  if (options.events) {
    Print("  Events:\n");
    for (const ReportEvent& e : g.events) Print("    %s  %s\n", Time(e.time).c_str(), e.text.c_str());
  }
}

}  // namespace

// Prints the general part, then the DotA part if there is one, and the actions last for any game.
void PrintReportText(const GameReport& g, const ReportOutputOptions& options) {
  const ReplayHeader& h = g.header;
  Print("%s\n", g.file.c_str());
  Print("  Patch %s (build %u), %s, header version %u, length %s\n", g.patch.c_str(), h.build,
              h.product == kProductExpansion ? "The Frozen Throne" : "Reign of Chaos", h.headerVersion,
              Time(static_cast<GameTime>(h.lengthMs)).c_str());
  Print("  Game: %s\n  Map: %s\n  Created by: %s\n", g.gameName.c_str(), g.mapPath.c_str(), g.hostName.c_str());
  Print(
      "  Settings: %s speed, %s, %s, teams together %s, fixed teams %s, shared control %s, random hero %s, random "
      "races %s\n",
      SpeedName(g.speed), VisibilityName(g.visibility), ObserversName(g.observers), g.teamsTogether ? "yes" : "no",
      g.fixedTeams ? "yes" : "no", g.fullSharedControl ? "yes" : "no", g.randomHero ? "yes" : "no",
      g.randomRaces ? "yes" : "no");
  PrintPlayers(g);
  // An id of 0 means that the saver is not known, and the line is left out.
  if (g.saverId) Print("  Saved by: %s\n", g.saverName.c_str());
  // A DotA game is left out because PrintDota names its winner by side. As in the player list,
  // team 0 prints as team 1.
  if (!g.isDota && g.winnerTeam >= 0 && !g.winnerNames.empty()) {
    std::string names;
    for (const std::string& name : g.winnerNames) names += (names.empty() ? "" : ", ") + name;
    Print("  Winner: team %d (%s)\n", g.winnerTeam + 1, names.c_str());
  }
  Print("  Chat lines: %d, pings: %d, system messages: %d, map commands: %d\n", g.chatLines, g.pings,
              g.systemMessages, g.mapCommands);
  if (options.chat) {
    Print("  Chat:\n");
    for (const ReportMessage& m : g.messages) Print("    %s\n", MessageLine(g, m).c_str());
  }
  if (g.isDota) PrintDota(g, options);
  PrintActions(g);
}

}  // namespace vantor::cli
