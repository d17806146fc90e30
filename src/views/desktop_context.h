#pragma once
// What the desktop program shares from start-up to shutdown: the data folder, the resource
// archive, the DotA data store and analysis, the icons, the settings store, the settings values
// and the game cache. Start-up (VantorApp) fills it in order; the windows read and change it.

#include <filesystem>
#include <memory>
#include <optional>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "app/config_store.h"
#include "app/data_folder.h"
#include "app/library/game_cache.h"
#include "app/settings_values.h"
#include "core/version_number.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/resource_archive.h"

namespace vantor {

struct DesktopContext {
  DataFolder folder{std::filesystem::path()};
  std::unique_ptr<ResourceArchive> archive;
  MpqResourceArchive* mpqArchive = nullptr;  // the archive when it is resources.mpq (packed at exit)
  std::unique_ptr<DotaDataStore> store;
  std::unique_ptr<DotaAnalysis> analysis;
  std::optional<VersionNumber> dotaVersion;  // --dota
  IconStore icons;
  ConfigStore config;
  SettingsValues settings;
  GameCache gameCache;  // "gamecache", loaded at start-up and saved at exit when "saveCache" is on
};

}  // namespace vantor
