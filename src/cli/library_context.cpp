/*
 * Opens the state the library commands share and turns cache entries into JSON. OpenLibrary fills
 * a LibraryContext in a fixed order: the DotA setup first, because the data folder is reached
 * through dota.app, then the game cache from that folder. makeReader and saveCache work on the
 * filled context, so they need a successful OpenLibrary before them. CacheEntryJson stands apart
 * and needs only an entry.
 */
#include "cli/library_context.h"

#include <cstdio>

#include "core/text.h"
#include "core/version_number.h"

namespace vantor::cli {

namespace fs = std::filesystem;

std::unique_ptr<ReplaySummaryReader> LibraryContext::makeReader(SummaryLoad load) const {
  DotaAnalysisConfig config = dota.analysis->config();
  // config is a copy, so dropping the prompt here leaves the shared analysis as it was.
  config.prompt = nullptr;
  return std::make_unique<ReplaySummaryReader>(dota.app->dotaData(), config, load);
}

bool LibraryContext::saveCache() const {
  // The save is not tried when the folder cannot be made; both failures give the same note.
  if (!folder().ensureExists() || !cache.save(cacheFile)) {
    std::fprintf(stderr, "vantor-cli: cannot write %s\n", cacheFile.c_str());
    return false;
  }
  return true;
}

Result<void> OpenLibrary(const CliArgs& args, LibraryContext& library) {
  if (Result<void> dota = SetUpDota(args, library.dota); !dota) return dota;
  library.cacheFile = library.folder().file("gamecache");
  GameCacheLoadResult loaded = library.cache.load(library.cacheFile);
  // Damage is a warning, not an error: the command goes on with the entries read before it.
  if (loaded.damaged)
    std::fprintf(stderr, "vantor-cli: warning: %s: %s; kept the %zu entries before the damage%s%s\n",
                 library.cacheFile.c_str(), loaded.problem.c_str(), loaded.entries,
                 loaded.keptAs.empty() ? "" : ", the file is kept as ", loaded.keptAs.c_str());
  return {};
}

nlohmann::ordered_json CacheEntryJson(const CacheEntry& e, const std::string& duplicateOf) {
  nlohmann::ordered_json j;
  j["path"] = e.path;
  j["fileTime"] = e.fileTime;
  j["present"] = e.present;
  j["lastUse"] = e.lastUse;
  // A figure whose bit is not set gets no key at all, so a written 0 is a real 0.
  if (e.present & kCacheGameName) j["gameName"] = Utf16ToUtf8(e.gameName);
  if (e.present & kCacheRatio) j["ratio"] = e.ratio;
  if (e.present & kCacheLength) j["lengthMs"] = e.length;
  if (e.present & kCacheMode) j["mode"] = e.mode;
  // A map version of 0 is written as an empty string instead of being formatted.
  if (e.present & kCacheMapVersion) j["mapVersion"] = e.mapVersion ? FormatVersion(e.mapVersion) : "";
  if (e.present & kCachePatchVersion) j["patchVersion"] = FormatVersion(e.patchVersion);
  if (e.present & kCacheWinner) j["winner"] = e.winner;
  nlohmann::ordered_json players = nlohmann::ordered_json::array();
  // Both limits are needed: playerCount may be less than the array holds, and kCacheMaxPlayers
  // bounds the index.
  for (int k = 0; k < e.playerCount && k < kCacheMaxPlayers; ++k) {
    const CachePlayer& p = e.players[static_cast<size_t>(k)];
    nlohmann::ordered_json pj;
    // The bits belong to the entry, so all its players carry the same keys.
    if (e.present & kCacheNames) pj["name"] = Utf16ToUtf8(p.name);
    if (e.present & kCacheTeams) pj["team"] = p.team;
    if (e.present & kCacheHeroNumbers) pj["heroNumber"] = p.heroNumber;
    if (e.present & kCacheHeroLevels) pj["heroLevel"] = p.heroLevel;
    if (e.present & kCacheStats) {
      pj["kills"] = p.stats[0];
      pj["deaths"] = p.stats[1];
      pj["creepKills"] = p.stats[2];
      pj["creepDenies"] = p.stats[3];
      pj["assists"] = p.stats[4];
    }
    if (e.present & kCacheLeaveTimes) pj["leaveTime"] = p.leaveTime;
    if (e.present & kCacheBuildCosts) pj["buildCost"] = p.buildCost;
    if (e.present & kCacheLanes) pj["lane"] = p.lane;
    if (e.present & kCacheApm) pj["apm"] = p.apm;
    players.push_back(pj);
  }
  j["players"] = players;
  if (!duplicateOf.empty()) j["duplicateOf"] = duplicateOf;
  return j;
}

}  // namespace vantor::cli
