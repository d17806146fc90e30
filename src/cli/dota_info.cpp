/*
 * Connects the DotA analysis to the command line: it prepares the analysis from the arguments and
 * later writes an analysed replay as JSON or as text. SetUpDota has to succeed first, because it
 * fills the DotaCli with the archive, the store built on it and the analysis built on the store.
 * AddDotaJson and PrintDotaText then read the replay together with the data tables of that
 * analysis. Both stop early for a replay that is not DotA, before they touch those tables. Heroes,
 * items and abilities are stored in the replay as indexes and get their names from the tables
 * here.
 */
#include "cli/dota_info.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "analysis/dota_data.h"
#include "analysis/dota_events.h"
#include "analysis/hero_builds.h"
#include "gamedata/mpq_resource_archive.h"
#include "analysis/timelines.h"
#include "core/game_time.h"
#include "core/version_number.h"

namespace vantor::cli {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The "No data" question on the terminal.
class TerminalNoDataPrompt : public NoDataPrompt {
 public:
  // Asks on stderr, so the question does not mix with a report on standard output. Mode 1 takes
  // the data of another version and mode 2 reads it from a map. End of input, an unreadable
  // version or any other answer returns nullopt, which means cancel.
  std::optional<NoDataChoice> ask(VersionNumber version, std::string_view mapPath, DotaDataStore& store) override {
    VersionNumber closest = store.ClosestVersion(version);
    std::fprintf(stderr, "No data for DotA %s (map %.*s).\n", FormatVersion(version).c_str(),
                 static_cast<int>(mapPath.size()), mapPath.data());
    if (closest) std::fprintf(stderr, "  1) Copy data from closest version (%s)\n", FormatVersion(closest).c_str());
    std::fprintf(stderr, "  2) Copy data from version ...\n  3) Load data from map used in replay\n"
                         "  4) Load data from the following map ...\n  0) Cancel\nChoice: ");
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    NoDataChoice choice;
    choice.save = false;  // the CLI never changes the data folder unasked
    // Choice 1 is only offered when a closest version exists; typed without one, it falls through
    // to cancel.
    if (line == "1" && closest) {
      choice.mode = 1;
      choice.sourceVersion = closest;
    } else if (line == "2") {
      std::fprintf(stderr, "Version: ");
      if (!std::getline(std::cin, line)) return std::nullopt;
      choice.mode = 1;
      choice.sourceVersion = ParseVersion(line);
      if (!choice.sourceVersion) return std::nullopt;
    } else if (line == "3") {
      choice.mode = 2;
      choice.mapPath = std::string(mapPath);
    } else if (line == "4") {
      std::fprintf(stderr, "Map: ");
      if (!std::getline(std::cin, line)) return std::nullopt;
      choice.mode = 2;
      choice.mapPath = line;
    } else {
      return std::nullopt;
    }
    return choice;
  }
};

// The default place of the data tables: resources.mpq in the data folder.
fs::path DefaultResources() {
  // The first variable that is set and not empty wins, in the order VANTOR_HOME, XDG_DATA_HOME,
  // HOME. With none of them the path is empty, and SetUpDota goes on with an archive without data.
  if (const char* home = std::getenv("VANTOR_HOME"); home && *home) return fs::path(home) / "resources.mpq";
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "vantor" / "resources.mpq";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/vantor/resources.mpq";
  return {};
}

const char* LaneName(int lane) {
  static const char* kNames[] = {"unknown", "top", "middle", "bottom", "none"};
  return lane >= 0 && lane < 5 ? kNames[lane] : "unknown";
}

// Positive codes are results sent by the map, negative ones are judged from chat or position. For
// any other code nullptr tells the caller to look for the winner elsewhere.
const char* WinnerText(int mapWinner) {
  switch (mapWinner) {
    case 1: return "The Sentinel (reported by the map)";
    case 2: return "The Scourge (reported by the map)";
    case -1: return "The Sentinel (judging by chat)";
    case -2: return "The Scourge (judging by chat)";
    case -3: return "The Sentinel (judging by position)";
    case -4: return "The Scourge (judging by position)";
    default: return nullptr;
  }
}

// Returns nullptr when the player has no hero record, so callers must check it. The pointer leads
// into the replay's own list and is valid only as long as that list is unchanged.
const HeroRecord* MapHero(const Replay& r, const ReplayPlayer& p) {
  int i = p.build.mapHero;
  if (i < 0 || static_cast<size_t>(i) >= r.builds.heroes.size()) return nullptr;
  return &r.builds.heroes[static_cast<size_t>(i)];
}

// The players of both sides in team order (Sentinel then Scourge, by colour).
std::vector<uint8_t> TeamOrder(const Replay& r) {
  std::vector<uint8_t> ids;
  for (int i = 0; i < r.builds.sentinelCount && i < kMaxSidePlayers; ++i) ids.push_back(r.builds.sentinelPlayers[static_cast<size_t>(i)]);
  for (int i = 0; i < r.builds.scourgeCount && i < kMaxSidePlayers; ++i) ids.push_back(r.builds.scourgePlayers[static_cast<size_t>(i)]);
  return ids;
}

std::string ItemName(const DotaData& data, int index) {
  const ItemInfo* item = data.ItemByIndex(index);
  return item ? item->name : std::string();
}

// Builds the DotA part of one player's JSON. Every key is present even without a hero: "hero" is
// then null and the skill lists are empty, so readers need not test for missing keys.
json PlayerDotaJson(const Replay& r, const ReplayPlayer& p, const DotaData& data) {
  json pj;
  const HeroRecord* record = MapHero(r, p);
  const HeroInfo* hero = record ? data.HeroByIndex(record->heroType) : nullptr;
  if (hero)
    pj["hero"] = {{"name", hero->name}, {"properName", hero->properName}, {"shortName", hero->shortName}, {"heroNumber", hero->heroNumber}};
  else
    pj["hero"] = nullptr;
  const DotaPlayerStats& s = p.mapStats;
  pj["level"] = HeroLevel(r, p);
  pj["kills"] = s.kills;
  pj["deaths"] = s.deaths;
  pj["assists"] = s.assists;
  pj["creepKills"] = s.creepKills;
  pj["creepDenies"] = s.creepDenies;
  pj["neutralKills"] = s.neutralKills;
  pj["gold"] = s.gold;
  pj["buildCost"] = p.build.buildCost;
  pj["lane"] = p.build.lane;
  json inventory = json::array();
  // An item index of 0 is an empty slot. It is written as null rather than dropped, so the others
  // keep their slot positions.
  for (int32_t item : s.finalInventory) inventory.push_back(item ? json(ItemName(data, item)) : json(nullptr));
  pj["finalInventory"] = inventory;
  json skills = json::array();
  if (record) {
    for (int level = 0; level < record->levelCount && level < kMaxHeroLevels; ++level) {
      // An ability with index 0 counts as unknown, like a missing one. The level is still listed
      // with its time and a null name.
      const AbilityInfo* a = data.AbilityByIndex(record->skillAtLevel[static_cast<size_t>(level)]);
      skills.push_back({{"level", level + 1},
                        {"name", a && a->index ? json(a->name) : json(nullptr)},
                        {"time", record->levelTime[static_cast<size_t>(level)]}});
    }
  }
  pj["skills"] = skills;
  // Learn clicks the game refused (or ignored as repeats): kept apart from the levels.
  json rejected = json::array();
  if (record) {
    for (int i = 0; i < record->skillClickCount && i < kSkillClickCapacity; ++i) {
      const SkillClick& click = record->skillClicks[static_cast<size_t>(i)];
      // Clicks with a level of 0 or more took effect and are already listed under "skills".
      if (click.level >= 0) continue;
      const AbilityInfo* a = data.AbilityByIndex(click.ability);
      rejected.push_back({{"name", a && a->index ? json(a->name) : json(nullptr)}, {"time", click.time}});
    }
  }
  pj["rejectedSkills"] = rejected;
  json items = json::array();
  const ItemBuild& build = p.build.itemBuild;
  for (int i = 0; i < build.count && i < kMaxPurchases; ++i) {
    const ItemInfo* item = data.ItemByIndex(build.purchases[static_cast<size_t>(i)].item);
    items.push_back({{"name", item ? item->name : ""}, {"time", build.purchases[static_cast<size_t>(i)].time}, {"cost", item ? item->cost : 0}});
  }
  pj["items"] = items;
  return pj;
}

// Points are written as bare arrays to keep long timelines short: [time, experience] for
// experience and [start, end, start value, end value] for gold.
json TimelineJson(const Replay& r, const ReplayPlayer& p, const DotaData& data, const AnalysisOptions& options) {
  json experience = json::array();
  for (const ExperiencePoint& e : ExperienceTimeline(r, p)) experience.push_back({e.time, e.experience});
  json gold = json::array();
  GoldLine line = GoldTimeline(r, p, data, options.smoothGold);
  for (const GoldSegment& g : line.segments) gold.push_back({g.start, g.end, g.startValue, g.endValue});
  return {{"experience", experience}, {"gold", gold}};
}

}  // namespace

// Fills dota step by step, each part built from the one before. On false, *error holds the reason
// if a pointer was given, and dota may be partly filled, so it must not be used.
bool SetUpDota(const CliArgs& args, DotaCli& dota, std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  DotaAnalysisConfig config;
  if (auto v = args.value("--dota")) {
    VersionNumber version = ParseVersion(*v);
    if (!version) return fail("--dota: not a DotA version: " + *v + " (give it as 6.84 or 6.83c)");
    dota.dotaVersion = version;
    config.dotaVersion = version;
  }
  fs::path data = args.value("--data") ? fs::path(*args.value("--data")) : DefaultResources();
  std::error_code ec;
  // A folder is read as loose files and an existing file as an MPQ archive. A missing path is an
  // error only if the user gave it with --data; the default place may be absent.
  if (!data.empty() && fs::is_directory(data, ec)) {
    dota.archive = std::make_unique<DirectoryResourceArchive>(data);
  } else if (!data.empty() && fs::exists(data, ec)) {
    std::string reason;
    auto mpq = MpqResourceArchive::Open(data, false, &reason);
    if (!mpq) return fail("--data: " + data.string() + ": " + (reason.empty() ? "not an MPQ archive" : reason));
    dota.archive = std::move(mpq);
  } else if (args.value("--data")) {
    return fail("--data: " + data.string() + ": no such folder");
  } else {
    dota.archive = std::make_unique<MemoryResourceArchive>();  // no data: DotA replays do not load
  }
  // The store takes the archive by reference, so the archive has to be in place in dota before
  // this.
  dota.store = std::make_unique<DotaDataStore>(*dota.archive);
  dota.store->LoadCommonData();

  // Without --data-mode a missing version is asked about on a terminal and fails otherwise.
  config.dataSettings.dataSave = false;
  // Descriptor 0 is standard input: with input from a pipe or a script the mode becomes "none", so
  // the program does not wait for an answer.
  std::string mode = args.value("--data-mode").value_or(isatty(0) ? "ask" : "none");
  if (mode == "copy") {
    config.dataSettings.dataMode = 1;
  } else if (mode == "map") {
    config.dataSettings.dataMode = 2;
  } else if (mode == "ask" || mode == "none") {
    // Both words use data mode 0 and differ only in the prompt: without one there is nobody to
    // ask.
    config.dataSettings.dataMode = 0;
    if (mode == "ask") {
      dota.prompt = std::make_unique<TerminalNoDataPrompt>();
      // The config gets a plain pointer while dota.prompt keeps ownership, so the prompt must live
      // as long as the analysis that uses it.
      config.prompt = dota.prompt.get();
    }
  } else {
    return fail("--data-mode: copy, map or ask, not " + mode);
  }
  if (auto map = args.value("--map")) config.mapPath = *map;
  dota.analysis = std::make_unique<DotaAnalysis>(*dota.store, config);
  dota.events = args.has("--events");
  dota.timeline = args.has("--timeline");
  return true;
}

void AddDotaJson(json& j, const Replay& r, const DotaCli& dota) {
  j["isDota"] = r.isDota;
  if (!r.isDota) return;
  // Dereferenced without a check, so this must stay below the isDota test.
  const DotaData& data = *dota.analysis->data();
  j["dotaVersion"] = FormatVersion(r.dotaVersion);
  j["gameModeText"] = r.gameModeText.str();
  j["mapWinner"] = r.mapEvents.mapWinner;
  j["sentinelScore"] = r.builds.sentinelScore;
  j["scourgeScore"] = r.builds.scourgeScore;
  // Adds to player objects the caller has already written, matching them by "id". Without a
  // "players" array only the game's own values are added.
  if (j.contains("players")) {
    for (json& pj : j["players"]) {
      uint8_t id = pj.value("id", 0);
      const ReplayPlayer& p = r.player(id);
      if (p.isObserver()) continue;
      // Merges into the existing object: a key that is already there is overwritten, the rest
      // stay.
      pj.update(PlayerDotaJson(r, p, data));
      if (dota.timeline) pj["timeline"] = TimelineJson(r, p, data, dota.analysis->config().options);
    }
  }
  if (dota.events) {
    json events = json::array();
    for (const ChatMessage& m : r.messages) {
      // Game events are stored among the chat messages under the system mode, so ordinary chat is
      // skipped here.
      if (m.mode != kChatSystem) continue;
      events.push_back({{"time", m.time}, {"type", m.eventType}, {"playerId", m.playerId}, {"text", RenderEventText(r, m.text.view())}});
    }
    j["events"] = events;
  }
}

void PrintDotaText(const Replay& r, const DotaCli& dota) {
  if (!r.isDota) return;
  const DotaData& data = *dota.analysis->data();
  std::printf("  DotA %s, mode %s\n", FormatVersion(r.dotaVersion).c_str(), r.gameModeText.c_str());
  // The map's own result or a judgement from chat or position goes first, and the leave records
  // are only used when there is none.
  if (const char* winner = WinnerText(r.mapEvents.mapWinner)) {
    std::printf("  DotA winner: %s\n", winner);
  } else if (r.winnerTeam == 0 || r.winnerTeam == 1) {
    std::printf("  DotA winner: %s (judging by the leave records)\n", r.winnerTeam == 0 ? "The Sentinel" : "The Scourge");
  } else {
    std::printf("  DotA winner: unknown\n");
  }
  std::printf("  Score: Sentinel %d - Scourge %d\n", r.builds.sentinelScore, r.builds.scourgeScore);
  // -1 matches neither side, so the first player prints a heading. A new one follows when the side
  // changes, which relies on TeamOrder keeping each side together.
  int side = -1;
  for (uint8_t id : TeamOrder(r)) {
    const ReplayPlayer& p = r.player(id);
    // Colours above 6 belong to the Scourge: colour 3 gives side 0 and colour 8 gives side 1.
    int pside = p.color > 6 ? 1 : 0;
    if (pside != side) {
      side = pside;
      std::printf("  %s:\n", side == 0 ? "The Sentinel" : "The Scourge");
    }
    const HeroRecord* record = MapHero(r, p);
    const HeroInfo* hero = record ? data.HeroByIndex(record->heroType) : nullptr;
    std::string heroText = hero ? hero->name + " (" + hero->properName + ")" : "No Hero";
    const DotaPlayerStats& s = p.mapStats;
    // APM is worked out on a copy, where a player who never left gets the end of the game as leave
    // time. The replay itself is const and stays as it was.
    ReplayPlayer copy = p;
    if (copy.leaveTime == kNeverTime) copy.leaveTime = r.endTime;
    auto apm = ApmOf(copy);
    std::printf("    %s: %s, level %d, K/D/A %d/%d/%d, creeps %d/%d/%d, gold %d, build cost %u, lane %s, APM %s%s\n",
                p.name.c_str(), heroText.c_str(), HeroLevel(r, p), s.kills, s.deaths, s.assists, s.creepKills,
                s.creepDenies, s.neutralKills, s.gold, p.build.buildCost, LaneName(p.build.lane),
                apm ? std::to_string(*apm).c_str() : "-",
                p.hasLeft ? (", left at " + FormatGameTime(p.leaveTime, 3)).c_str() : "");
    std::string inventory;
    // An empty slot prints as "-", so the line shows the positions too, as in "Boots, -, Wand".
    for (int32_t item : s.finalInventory) inventory += (inventory.empty() ? "" : ", ") + (item ? ItemName(data, item) : std::string("-"));
    std::printf("      Inventory: %s\n", inventory.c_str());
    if (record && record->levelCount > 0) {
      std::printf("      Skills:");
      for (int level = 0; level < record->levelCount && level < kMaxHeroLevels; ++level) {
        const AbilityInfo* a = data.AbilityByIndex(record->skillAtLevel[static_cast<size_t>(level)]);
        std::printf("%s %d %s %s", level ? "," : "", level + 1, a && a->index ? a->name.c_str() : "-",
                    FormatGameTime(record->levelTime[static_cast<size_t>(level)], 3).c_str());
      }
      std::printf("\n");
    }
    const ItemBuild& build = p.build.itemBuild;
    if (build.count > 0) {
      std::printf("      Items:");
      for (int i = 0; i < build.count && i < kMaxPurchases; ++i) {
        const ItemPurchase& purchase = build.purchases[static_cast<size_t>(i)];
        const ItemInfo* item = data.ItemByIndex(purchase.item);
        std::printf("%s %s %s (%d)", i ? "," : "", item ? item->name.c_str() : "?",
                    FormatGameTime(purchase.time, 3).c_str(), item ? item->cost : 0);
      }
      std::printf("\n");
    }
    if (dota.timeline) {
      std::printf("      Experience:");
      for (const ExperiencePoint& e : ExperienceTimeline(r, p)) std::printf(" %s=%d", FormatGameTime(e.time, 3).c_str(), e.experience);
      std::printf("\n      Gold:");
      GoldLine line = GoldTimeline(r, p, data, dota.analysis->config().options.smoothGold);
      // Puts the segments in order of time for reading; stable, so segments with the same start
      // keep their order. The JSON form leaves them as GoldTimeline returns them.
      std::stable_sort(line.segments.begin(), line.segments.end(),
                       [](const GoldSegment& a, const GoldSegment& b) { return a.start < b.start; });
      for (const GoldSegment& g : line.segments)
        std::printf(" %s-%s=%d..%d", FormatGameTime(g.start, 3).c_str(), FormatGameTime(g.end, 3).c_str(), g.startValue, g.endValue);
      std::printf("\n");
    }
  }
  if (dota.events) {
    std::printf("  Events:\n");
    for (const ChatMessage& m : r.messages) {
      if (m.mode != kChatSystem) continue;
      std::printf("    %s  %s\n", FormatGameTime(m.time, 3).c_str(), RenderEventText(r, m.text.view()).c_str());
    }
  }
}

}  // namespace vantor::cli
