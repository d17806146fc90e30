#pragma once
// What the desktop program shares from start-up to shutdown: the application context (data
// folder, settings, resources with the DotA data store, the map data generator and the "No data"
// question), and the desktop's own parts: the DotA analysis of the replay on screen, --dota, the
// icons and the game cache. Start-up (VantorApp) fills it in order; the windows read and change
// it. The context's parts are also reachable under short names (folder, config, settings,
// archive, store) for the windows.

#include <filesystem>
#include <memory>
#include <optional>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "app/app_context.h"
#include "app/config_store.h"
#include "app/data_folder.h"
#include "app/library/cache/game_cache.h"
#include "app/settings_values.h"
#include "core/version_number.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/resource_archive.h"

namespace vantor {

struct DesktopContext {
  explicit DesktopContext(std::unique_ptr<AppContext> appContext)
      : app(std::move(appContext)), folder(app->dataFolder()), config(app->configStore()), settings(app->settings()) {
    resourcesOpened();
  }
  DesktopContext(const DesktopContext&) = delete;
  DesktopContext& operator=(const DesktopContext&) = delete;

  // Takes the resources and the data store once the application context has opened them.
  void resourcesOpened() {
    if (!app->hasResources()) return;
    archive = &app->resources();
    store = &app->dotaData();
  }
  // The DotA analysis set up as the settings say, with --dota.
  DotaAnalysisConfig analysisConfig() const {
    DotaAnalysisConfig config = app->analysisConfig();
    config.dotaVersion = dotaVersion;
    return config;
  }

  std::unique_ptr<AppContext> app;
  const DataFolder& folder;
  ConfigStore& config;
  SettingsValues& settings;
  ResourceArchive* archive = nullptr;  // null until the resources are open
  DotaDataStore* store = nullptr;
  std::unique_ptr<DotaAnalysis> analysis;    // reads the replay on screen; set up anew for each load
  std::optional<VersionNumber> dotaVersion;  // --dota
  IconStore icons;
  GameCache gameCache;  // "gamecache", loaded at start-up and saved at exit when "saveCache" is on
};

}  // namespace vantor
