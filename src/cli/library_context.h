#pragma once
// What every library command (cache, search, copy, watch, stats, heroes, lobby, open) shares:
// the data folder (--data-dir: config.cfg and gamecache), the settings, the game cache, and the
// DotA tables for reading replays (--data, --dota, --data-mode, --map as for "info").

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/data_folder.h"
#include "app/library/cache/game_cache.h"
#include "app/library/cache/replay_summary.h"
#include "app/settings_values.h"
#include "cli/cli_args.h"
#include "cli/dota_options.h"

namespace vantor::cli {

#define VANTOR_LIBRARY_VALUE_OPTIONS VANTOR_DOTA_VALUE_OPTIONS

struct LibraryContext {
  DotaSetup dota;  // the application context (data folder, settings, DotA data) and --dota
  GameCache cache;
  std::filesystem::path cacheFile;

  const DataFolder& folder() const { return dota.app->dataFolder(); }
  const SettingsValues& settings() const { return dota.app->settings(); }
  DotaDataStore& store() const { return dota.app->dotaData(); }

  // A reader of replays into summaries, for one thread (never asks on the terminal).
  std::unique_ptr<ReplaySummaryReader> makeReader(SummaryLoad load = SummaryLoad::kQuick) const;
  // Writes the cache back (the settings are only read). False with a note on stderr.
  bool saveCache() const;
};

// Opens the library for a command. An error with a one-line reason when it cannot be opened.
Result<void> OpenLibrary(const CliArgs& args, LibraryContext& library);

// The JSON of a cache entry ("path" first); duplicateOf names the first copy of the same game.
nlohmann::ordered_json CacheEntryJson(const CacheEntry& entry, const std::string& duplicateOf = "");

}  // namespace vantor::cli
