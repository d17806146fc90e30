// vantor-cli info REPLAY... [--json] [--chat]: header, settings, players and chat of replays; for
// DotA games also the map version, mode, winner, score, heroes and builds (cli/dota_info.h).

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_args.h"
#include "cli/dota_info.h"
#include "core/game_time.h"
#include "core/version_number.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"

namespace vantor::cli {

namespace {

using nlohmann::json;

const char* SpeedName(int speed) {
  static const char* kNames[] = {"Slow", "Normal", "Fast"};
  return speed >= 0 && speed < 3 ? kNames[speed] : "Unknown";
}
const char* VisibilityName(int v) {
  static const char* kNames[] = {"Hide terrain", "Map explored", "Always visible", "Default"};
  return v >= 0 && v < 4 ? kNames[v] : "Unknown";
}
const char* ObserversName(int v) {
  static const char* kNames[] = {"No observers", "Observers (1)", "Observers on defeat", "Full observers", "Referees"};
  return v >= 0 && v < 5 ? kNames[v] : "Unknown";
}
const char* ColorName(int c) {
  // Colours 12-23 exist from patch 1.29 on (24-player games).
  static const char* kNames[] = {"red",    "blue",  "teal",     "purple",   "yellow", "orange", "green",   "pink",
                                 "gray",   "light blue", "dark green", "brown", "maroon", "navy", "turquoise", "violet",
                                 "wheat",  "peach", "mint",     "lavender", "coal",   "snow",   "emerald", "peanut"};
  return c >= 0 && c < 24 ? kNames[c] : "observer";
}
const char* RaceName(int r) {
  static const char* kNames[] = {"", "Human", "Orc", "Night Elf", "Undead", "Random"};
  return r >= 0 && r < 6 ? kNames[r] : "";
}
const char* AiName(int level) {
  static const char* kNames[] = {"Easy", "Normal", "Insane"};
  return level >= 0 && level < 3 ? kNames[level] : "";
}
const char* ChatModeName(int mode) {
  switch (mode) {
    case kChatAll: return "All";
    case kChatAllies: return "Allies";
    case kChatObservers: return "Observers";
    case kChatPrivate: return "Private";
    default: return "";
  }
}

// The game patch as players know it: 1.26, 1.14b, 1.30.2.
std::string PatchText(const ReplayHeader& h) {
  if (h.patchVersion >= 10000) {
    uint32_t minor = h.patchVersion - 10000;
    return minor == 30 ? "1.30.2" : FormatText("1.%02u", minor);
  }
  return FormatVersion(PatchVersionNumber(h.patchVersion, h.build));
}

// System messages mark player names as "@id@name"; shown, the marks go.
std::string StripMarkup(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '@') {
      size_t j = i + 1;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      if (j > i + 1 && j < text.size() && text[j] == '@') {
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Columns a text takes on a terminal: East Asian wide characters take two.
size_t DisplayWidth(std::string_view s) {
  size_t width = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    if (len > 1 && i + len <= s.size()) {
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

std::string Pad(std::string_view s, size_t width) {
  std::string out(s);
  for (size_t w = DisplayWidth(s); w < width; ++w) out += ' ';
  return out;
}

// Shown among the players: a slot of colour 0-11, or (in files without a slot table) actions.
bool IsPlaying(const ReplayPlayer& p) { return !p.isObserver() || (p.slotStatus == 0 && p.actionCount > 0); }

// A player's time in the game: the leave time, or the end of the replay for those still there.
GameTime TimeInGame(const Replay& r, const ReplayPlayer& p) { return p.leaveTime == kNeverTime ? r.endTime : p.leaveTime; }

std::optional<uint32_t> PlayerApm(const Replay& r, const ReplayPlayer& p) {
  ReplayPlayer copy = p;
  copy.leaveTime = TimeInGame(r, p);
  return ApmOf(copy);
}

int ResolvedWinnerTeam(const Replay& r) {
  if (r.winnerTeam == 15 && r.saverId != 0) return r.players[static_cast<uint8_t>(r.saverId)].team;
  return r.winnerTeam;
}

struct Counts {
  int chat = 0, pings = 0, system = 0, commands = 0;
};
Counts CountMessages(const Replay& r) {
  Counts c;
  for (const ChatMessage& m : r.messages) {
    if (m.isChatLine()) ++c.chat;
    else if (m.mode == kChatPing) ++c.pings;
    else if (m.mode == kChatSystem) ++c.system;
    else if (m.mode == kChatCommand) ++c.commands;
  }
  return c;
}

std::string MessageLine(const Replay& r, const ChatMessage& m) {
  std::string time = FormatGameTime(m.time, 3);
  std::string name = r.players[m.playerId].name.str();
  if (m.mode == kChatPing) return FormatText("%s  %s pings the minimap at (%.0f, %.0f)", time.c_str(), name.c_str(), m.x, m.y);
  if (m.mode == kChatSystem) return time + "  * " + StripMarkup(m.text.view());
  if (m.mode == kChatCommand) return time + "  " + name + " (command): " + m.text.str();
  return time + "  [" + ChatModeName(m.mode) + "] " + name + ": " + m.text.str();
}

json ToJson(const Replay& r, const std::string& file, bool withChat) {
  json j;
  j["file"] = file;
  const ReplayHeader& h = r.header;
  j["header"] = {{"patch", PatchText(h)},
                 {"patchVersion", h.patchVersion},
                 {"build", h.build},
                 {"lengthMs", h.lengthMs},
                 {"headerVersion", h.headerVersion},
                 {"product", h.product == kProductExpansion ? "W3XP" : "WAR3"}};
  j["gameName"] = r.gameName.str();
  j["mapPath"] = r.mapPath.str();
  j["hostName"] = r.hostName.str();
  j["settings"] = {{"speed", r.speed},
                   {"visibility", r.visibility},
                   {"observers", r.observers},
                   {"teamsTogether", r.teamsTogether},
                   {"fixedTeams", r.fixedTeams},
                   {"fullSharedControl", r.fullSharedControl},
                   {"randomHero", r.randomHero},
                   {"randomRaces", r.randomRaces}};
  j["endTime"] = r.endTime;
  j["saverId"] = r.saverId;
  int winner = ResolvedWinnerTeam(r);
  j["winnerTeam"] = winner;
  json players = json::array();
  json observers = json::array();
  for (uint8_t id : r.orderedIds()) {
    const ReplayPlayer& p = r.players[id];
    json pj = {{"id", p.id},
               {"name", p.name.str()},
               {"isHost", p.isHost},
               {"team", p.team},
               {"color", p.color},
               {"race", RaceName(p.race)},
               {"detectedRace", RaceName(static_cast<int>(p.detectedRace))},
               {"isComputer", p.isComputer},
               {"isObserver", p.isObserver()},
               {"handicap", p.handicap},
               {"actionCount", p.actionCount}};
    if (p.isComputer) pj["aiLevel"] = AiName(p.aiLevel);
    auto apm = PlayerApm(r, p);
    pj["apm"] = apm ? json(*apm) : json(nullptr);
    pj["leaveTime"] = p.hasLeft ? json(p.leaveTime) : json(nullptr);
    pj["leaveReason"] = p.hasLeft ? json(p.leaveReason) : json(nullptr);
    pj["leaveResult"] = p.hasLeft ? json(p.leaveResult) : json(nullptr);
    players.push_back(pj);
    if (p.isObserver()) observers.push_back(p.name.str());
  }
  j["players"] = players;
  j["observers"] = observers;
  Counts c = CountMessages(r);
  j["chatLines"] = c.chat;
  j["pings"] = c.pings;
  j["systemMessages"] = c.system;
  j["mapCommands"] = c.commands;
  if (withChat) {
    json chat = json::array();
    for (const ChatMessage& m : r.messages) {
      json mj = {{"time", m.time}, {"playerId", m.playerId}, {"mode", m.mode}};
      if (m.mode == kChatPing) {
        mj["x"] = m.x;
        mj["y"] = m.y;
      } else {
        mj["text"] = m.mode == kChatSystem ? StripMarkup(m.text.view()) : m.text.str();
      }
      chat.push_back(mj);
    }
    j["chat"] = chat;
  }
  return j;
}

void PrintText(const Replay& r, const std::string& file, bool withChat) {
  const ReplayHeader& h = r.header;
  std::printf("%s\n", file.c_str());
  std::printf("  Patch %s (build %u), %s, header version %u, length %s\n", PatchText(h).c_str(), h.build,
              h.product == kProductExpansion ? "The Frozen Throne" : "Reign of Chaos", h.headerVersion,
              FormatGameTime(static_cast<GameTime>(h.lengthMs), 3).c_str());
  std::printf("  Game: %s\n  Map: %s\n  Created by: %s\n", r.gameName.c_str(), r.mapPath.c_str(), r.hostName.c_str());
  std::printf("  Settings: %s speed, %s, %s, teams together %s, fixed teams %s, shared control %s, random hero %s, random races %s\n",
              SpeedName(r.speed), VisibilityName(r.visibility), ObserversName(r.observers), r.teamsTogether ? "yes" : "no",
              r.fixedTeams ? "yes" : "no", r.fullSharedControl ? "yes" : "no", r.randomHero ? "yes" : "no",
              r.randomRaces ? "yes" : "no");
  std::printf("  Players:\n");
  for (uint8_t id : r.orderedIds()) {
    const ReplayPlayer& p = r.players[id];
    if (!IsPlaying(p)) continue;
    std::string race = RaceName(p.race);
    if (p.race == kRaceRandom && p.detectedRace) race += std::string(" (") + RaceName(static_cast<int>(p.detectedRace)) + ")";
    if (p.race == kRaceNone && p.detectedRace) race = RaceName(static_cast<int>(p.detectedRace));
    std::string slot = p.slotStatus == 2 ? FormatText("team %u  %s", p.team + 1, Pad(ColorName(p.color), 10).c_str())
                                         : std::string("(no slot)        ");
    std::string what;
    if (p.isComputer) {
      what = std::string("computer (") + AiName(p.aiLevel) + ")";
    } else {
      auto apm = PlayerApm(r, p);
      what = FormatText("%u actions, %s APM", p.actionCount, apm ? std::to_string(*apm).c_str() : "-");
      if (p.hasLeft) what += ", left at " + FormatGameTime(p.leaveTime, 3);
    }
    if (p.handicap != 100 && p.handicap != 0) what += FormatText(", handicap %u%%", p.handicap);
    if (p.isHost) what += ", host";
    std::printf("    %3u  %s %s %s %s\n", p.id, Pad(p.name.view(), 24).c_str(), slot.c_str(), Pad(race, 14).c_str(),
                what.c_str());
  }
  bool anyObserver = false;
  for (uint8_t id : r.orderedIds()) {
    const ReplayPlayer& p = r.players[id];
    if (IsPlaying(p)) continue;
    std::printf("%s%s", anyObserver ? ", " : "  Observers: ", p.name.c_str());
    anyObserver = true;
  }
  if (anyObserver) std::printf("\n");
  if (r.saverId) std::printf("  Saved by: %s\n", r.players[static_cast<uint8_t>(r.saverId)].name.c_str());
  int winner = ResolvedWinnerTeam(r);
  if (winner >= 0 && winner != 15) {
    std::string names;
    for (uint8_t id : r.orderedIds()) {
      const ReplayPlayer& p = r.players[id];
      if (p.team == winner && !p.isObserver()) names += (names.empty() ? "" : ", ") + p.name.str();
    }
    if (!names.empty()) std::printf("  Winner: team %d (%s)\n", winner + 1, names.c_str());
  }
  Counts c = CountMessages(r);
  std::printf("  Chat lines: %d, pings: %d, system messages: %d, map commands: %d\n", c.chat, c.pings, c.system, c.commands);
  if (withChat) {
    std::printf("  Chat:\n");
    for (const ChatMessage& m : r.messages) std::printf("    %s\n", MessageLine(r, m).c_str());
  }
}

}  // namespace

int RunInfo(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_DOTA_VALUE_OPTIONS}, {"--json", "--chat", VANTOR_DOTA_SWITCHES}))
    return Fail(args.error());
  if (args.positional().empty())
    return Fail("usage: vantor-cli info REPLAY... [--json] [--chat] [--events] [--timeline] [--dota VERSION] "
                "[--data DIR] [--data-mode copy|map|ask] [--map PATH]");
  DotaCli dota;
  std::string dotaError;
  if (!SetUpDota(args, dota, &dotaError)) return Fail(dotaError);
  const bool asJson = args.has("--json");
  const bool withChat = args.has("--chat");
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  ReplayLoadOptions options;
  options.hooks = dota.analysis.get();
  options.dotaVersion = dota.dotaVersion;
  // A full load: the counts of chat lines, pings and system messages need it.
  int status = 0;
  bool first = true;
  for (const std::string& file : args.positional()) {
    replay->reset();
    bool loaded = reader.loadFile(*replay, file, options);
    std::string dotaProblem;
    if (!loaded && reader.error() == ReplayError::kMapData) {
      // A DotA game without data tables for its version: shown as any other game, with a note.
      dotaProblem = dota.analysis->error().empty() ? reader.errorText() : dota.analysis->error();
      std::fflush(stdout);
      std::fprintf(stderr, "vantor-cli: %s: %s; shown without the DotA analysis\n", file.c_str(), dotaProblem.c_str());
      ReplayLoadOptions plain = options;
      plain.hooks = nullptr;
      replay->reset();
      loaded = reader.loadFile(*replay, file, plain);
    }
    if (!loaded) {
      std::string reason = reader.errorText();
      std::fprintf(stderr, "vantor-cli: %s: %s\n", file.c_str(), reason.c_str());
      if (asJson) std::printf("%s\n", json({{"file", file}, {"error", reason}}).dump().c_str());
      status = 1;
      continue;
    }
    replay->setFileInfo(file);
    if (asJson) {
      json j = ToJson(*replay, file, withChat);
      AddDotaJson(j, *replay, dota);
      if (!dotaProblem.empty()) j["dotaError"] = dotaProblem;
      std::printf("%s\n", j.dump().c_str());
    } else {
      if (!first) std::printf("\n");
      PrintText(*replay, file, withChat);
      PrintDotaText(*replay, dota);
    }
    first = false;
    std::fflush(stdout);
  }
  return status;
}

}  // namespace vantor::cli
