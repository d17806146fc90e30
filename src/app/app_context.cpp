#include "app/app_context.h"

#include <system_error>

#include "core/text.h"
#include "gamedata/game_files.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/overlay_resource_archive.h"

namespace vantor {

namespace fs = std::filesystem;

std::unique_ptr<AppContext> AppContext::Open(const AppContextOptions& options, std::string* error) {
  auto fail = [&](std::string reason) -> std::unique_ptr<AppContext> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  std::unique_ptr<AppContext> c(new AppContext());
  c->folder_ = DataFolder::Resolve(options.dataDir, options.env);
  c->config_ = ConfigStore(c->folder_.path());
  c->configLoad_ = c->config_.Load();
  c->settings_ = SettingsValues::Defaults(FindPlatformDefaults(WineSetup::FromEnvironment(options.env)));
  LoadSettingsValues(c->config_, c->settings_);

  const fs::path path = options.resources ? *options.resources : c->folder_.file("resources.mpq");
  std::error_code ec;
  if (!options.openResources) {
    c->base_ = std::make_unique<MemoryResourceArchive>();
  } else if (fs::is_directory(path, ec)) {
    c->base_ = std::make_unique<DirectoryResourceArchive>(path);
  } else if (fs::exists(path, ec)) {
    std::string reason;
    auto mpq = MpqResourceArchive::Open(path, false, &reason);
    if (!mpq) return fail(path.string() + ": " + (reason.empty() ? "not an MPQ archive" : reason));
    c->base_ = std::move(mpq);
  } else if (options.resources) {
    return fail(path.string() + ": no such folder or archive");
  } else {
    c->base_ = std::make_unique<MemoryResourceArchive>();  // no data: DotA replays load without tables
  }
  c->resources_ = c->base_.get();
  if (options.keepResourcesUnchanged) {
    c->overlay_ = std::make_unique<OverlayResourceArchive>(*c->base_);
    c->resources_ = c->overlay_.get();
  }
  c->store_ = std::make_unique<DotaDataStore>(*c->resources_);
  c->store_->LoadCommonData();

  GenerateOptions generate;
  generate.war3Folder = c->settings_.warPath;
  c->generator_ = std::make_unique<MapDataGenerator>(std::move(generate));
  return c;
}

AppContext::~AppContext() = default;

bool AppContext::saveSettings() {
  SaveSettingsValues(settings_, config_);
  return folder_.ensureExists() && config_.Save();
}

const FileSource* AppContext::gameFiles(std::string* error) {
  if (!gameFilesTried_) {
    gameFilesTried_ = true;
    if (settings_.warPath.empty())
      gameFilesError_ = "no Warcraft III folder is set (the setting \"warPath\")";
    else
      gameFiles_ = OpenGameFiles(settings_.warPath, &gameFilesError_);
  }
  if (!gameFiles_ && error) *error = gameFilesError_;
  return gameFiles_.get();
}

AnalysisOptions AppContext::analysisOptions() const {
  AnalysisOptions o;
  o.chatAssists = settings_.chatAssists;
  o.relTime = settings_.relTime;
  o.ownNames = Utf16ToUtf8(settings_.ownNames);
  o.repDelay = settings_.repDelay;
  o.repDelayItem = settings_.repDelayItem;
  o.smoothGold = settings_.smoothGold;
  return o;
}

DataSettings AppContext::dataSettings() const {
  DataSettings d;
  d.dataMode = settings_.dataMode;
  d.dataSave = settings_.dataSave;
  return d;
}

DotaAnalysisConfig AppContext::analysisConfig() const {
  DotaAnalysisConfig config;
  config.options = analysisOptions();
  config.dataSettings = dataSettings();
  config.prompt = prompt_;
  config.generator = generator_.get();
  return config;
}

ReplayLoadOptions AppContext::loadOptions(ReplayAnalysisHooks* hooks) {
  ReplayLoadOptions options;
  options.hooks = hooks;
  options.chatAssists = settings_.chatAssists;
  if (settings_.useLog) {
    if (!log_.isOpen() && folder_.ensureExists()) log_.open(folder_.file("log.txt"));
    if (log_.isOpen()) {
      options.log = &log_;
      options.logIgnoreBasic = settings_.ignoreBasic;
    }
  }
  return options;
}

GameReportOptions AppContext::reportOptions() const {
  GameReportOptions options;
  options.smoothGold = settings_.smoothGold;
  return options;
}

}  // namespace vantor
