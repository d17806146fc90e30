#pragma once
// What a running Vantor owns, set up in one place for every front end: the data folder, the
// settings values of config.cfg, the resource archive with the DotA data store, the game's files
// (the setting "warPath"), the generator that builds a version's data from its map, and the
// "No data" question. Replay loads take their options from here, so a setting means the same in
// the command line, the desktop program and the library.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "analysis/datagen/datagen.h"
#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "app/config_store.h"
#include "app/data_folder.h"
#include "app/game_opener.h"
#include "app/settings_values.h"
#include "core/error.h"
#include "export/game_report.h"
#include "gamedata/file_source.h"
#include "gamedata/resource_archive.h"
#include "replay/replay.h"
#include "replay/replay_log.h"

namespace vantor {

class MpqResourceArchive;

struct AppContextOptions {
  std::string dataDir;  // --data-dir; empty: the usual places (DataFolder::Resolve)
  // The DotA data: a folder laid out as the resource archive, or an archive, instead of
  // resources.mpq in the data folder.
  std::optional<std::filesystem::path> resources;
  // The resources.mpq that ships with the program, read under the data folder's own; unset:
  // FindShippedResources(). An empty path: none.
  std::optional<std::filesystem::path> shippedResources;
  // Data files built or copied for replays stay in memory instead of being written into the
  // resources (a command-line run never changes them unasked).
  bool keepResourcesUnchanged = true;
  // False: no resources are opened (the store stays empty); for commands that only need the
  // settings.
  bool openResources = true;
  EnvironmentLookup env = ProcessEnvironment;
};

class AppContext {
 public:
  // Resolves the data folder, loads config.cfg (defaults where it is missing or damaged), opens
  // the resources and loads the DotA common data. Without resources (none given and no
  // resources.mpq in the data folder) the store is empty and DotA replays load without tables.
  // An error with a one-line reason when given resources cannot be opened.
  static Result<std::unique_ptr<AppContext>> Open(const AppContextOptions& options);

  // The same in steps, for a front end that shows each one (the desktop program's start-up):
  // Create resolves the data folder; then openResources, loadCommonData and loadSettings, in this
  // order. Nothing else may be used before its step has run.
  static std::unique_ptr<AppContext> Create(const AppContextOptions& options);
  // An error with a one-line reason when resources that exist cannot be opened.
  Result<void> openResources();
  bool hasResources() const { return resources_ != nullptr; }
  // An error when the resources hold no dota\common.txt.
  Result<void> loadCommonData();
  // config.cfg (defaults where it is missing or damaged) and what the settings set up.
  void loadSettings();

  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;
  ~AppContext();

  const DataFolder& dataFolder() const { return folder_; }
  ConfigStore& configStore() { return config_; }
  const ConfigLoadResult& configLoad() const { return configLoad_; }
  SettingsValues& settings() { return settings_; }
  const SettingsValues& settings() const { return settings_; }
  // Writes the settings values into config.cfg. False when the file cannot be written.
  bool saveSettings();

  ResourceArchive& resources() { return *resources_; }
  DotaDataStore& dotaData() { return *store_; }
  // Gives back the room of replaced files in resources.mpq when data are written into it
  // (keepResourcesUnchanged off); a shutdown step. True when there is nothing to pack.
  bool compactResources();

  // The game's archives from "warPath" (opened on first use, never null); an error when the
  // setting is empty or the folder cannot be used.
  Result<const FileSource*> gameFiles();
  // Builds a version's data from its map, reading the game's files under "warPath".
  DataGenerator& mapDataGenerator() { return *generator_; }
  // The "No data" question (nullptr: a version without data fails unless "dataMode" decides).
  void setNoDataPrompt(NoDataPrompt* prompt) { prompt_ = prompt; }

  // The settings as the analysis and the loads read them ("chatAssists", "relTime", "ownNames",
  // "repDelay", "repDelayItem", "smoothGold"; "dataMode", "dataSave").
  AnalysisOptions analysisOptions() const;
  DataSettings dataSettings() const;
  // A DotA analysis set up with the settings, the prompt and the generator.
  DotaAnalysisConfig analysisConfig() const;
  // The options of a full replay load with these hooks ("chatAssists", and "useLog" with
  // "ignoreBasic": the action log log.txt in the data folder).
  ReplayLoadOptions loadOptions(ReplayAnalysisHooks* hooks);
  // The options of a game report ("smoothGold").
  GameReportOptions reportOptions() const;
  // Opens a replay with `opener` (its analysis and DotA version), the load and the report as
  // these settings say: app/game_opener.h.
  OpenedGame openGame(GameOpener& opener, const std::filesystem::path& path, const GameOpenSteps& steps = {});

 private:
  AppContext() = default;

  AppContextOptions options_;
  DataFolder folder_{{}};
  ConfigStore config_;
  ConfigLoadResult configLoad_;
  SettingsValues settings_;
  std::unique_ptr<ResourceArchive> base_;     // the resources as opened
  std::unique_ptr<ResourceArchive> overlay_;  // writes kept in memory, over base_
  ResourceArchive* resources_ = nullptr;
  MpqResourceArchive* writtenMpq_ = nullptr;  // the archive the data are written into, when an MPQ
  std::unique_ptr<DotaDataStore> store_;
  std::optional<Result<std::unique_ptr<FileSource>>> gameFiles_;  // opened on first use
  std::unique_ptr<MapDataGenerator> generator_;
  NoDataPrompt* prompt_ = nullptr;
  FileLogSink log_;
};

}  // namespace vantor
