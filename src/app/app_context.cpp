/*
 * Sets up the data folder, resources, data store, settings and generator in steps, then hands out
 * option structs filled from the current settings. Open runs all the steps; a front end may run
 * them itself after Create, and openResources has to come before loadCommonData because it creates
 * the store. Replay loads, reports and analyses read the same settings_, while the game's files
 * and the log are opened only when first asked for.
 */
#include "app/app_context.h"

#include <system_error>

#include "core/text.h"
#include "gamedata/game_files.h"
#include "gamedata/layered_resource_archive.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/overlay_resource_archive.h"

namespace vantor {

namespace fs = std::filesystem;

Result<std::unique_ptr<AppContext>> AppContext::Open(const AppContextOptions& options) {
  std::unique_ptr<AppContext> c = Create(options);
  // Only this step can make Open fail; the context built so far is then destroyed and the caller
  // gets the error alone.
  if (Result<void> opened = c->openResources(); !opened) return opened.error();
  (void)c->loadCommonData();  // without dota\common.txt DotA replays load without tables
  c->loadSettings();
  return c;
}

std::unique_ptr<AppContext> AppContext::Create(const AppContextOptions& options) {
  std::unique_ptr<AppContext> c(new AppContext());
  c->options_ = options;
  c->folder_ = DataFolder::Resolve(options.dataDir, options.env);
  c->config_ = ConfigStore(c->folder_.path());
  return c;
}

Result<void> AppContext::openResources() {
  const AppContextOptions& options = options_;
  // The resources: those named, else the data folder's resources.mpq over the one that ships
  // with the program (either alone when the other is missing; none: DotA replays load without
  // tables). One that exists but cannot be read is an error.
  MpqResourceArchive* opened = nullptr;
  // Sets opened only for an MPQ; a folder leaves it as it was, since a folder has nothing to
  // compact.
  auto openArchive = [&](const fs::path& path) -> Result<std::unique_ptr<ResourceArchive>> {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::make_unique<DirectoryResourceArchive>(path);
    Result<std::unique_ptr<MpqResourceArchive>> mpq = MpqResourceArchive::Open(path, false);
    if (!mpq) return Error(path.string() + ": " + mpq.error().message());
    opened = mpq->get();
    return std::move(*mpq);
  };
  std::error_code ec;
  if (!options.openResources) {
    // An empty archive in memory stands in for the resources, so resources_ and store_ are valid
    // after this step even with nothing opened.
    base_ = std::make_unique<MemoryResourceArchive>();
  } else if (options.resources) {
    if (!fs::exists(*options.resources, ec)) return Error(options.resources->string() + ": no such folder or archive");
    Result<std::unique_ptr<ResourceArchive>> archive = openArchive(*options.resources);
    if (!archive) return archive.error();
    base_ = std::move(*archive);
    writtenMpq_ = opened;
  } else {
    std::unique_ptr<ResourceArchive> user, shipped;
    const fs::path userPath = folder_.file("resources.mpq");
    if (fs::exists(userPath, ec)) {
      Result<std::unique_ptr<ResourceArchive>> archive = openArchive(userPath);
      if (!archive) return archive.error();
      user = std::move(*archive);
    }
    // Has to be taken before the shipped archive is opened, because openArchive overwrites opened.
    MpqResourceArchive* userMpq = user ? opened : nullptr;
    const fs::path shippedPath = options.shippedResources ? *options.shippedResources : FindShippedResources();
    if (!shippedPath.empty() && fs::exists(shippedPath, ec)) {
      Result<std::unique_ptr<ResourceArchive>> archive = openArchive(shippedPath);
      if (!archive) return archive.error();
      shipped = std::move(*archive);
    }
    // Data are written into the first layer: the data folder's archive.
    writtenMpq_ = userMpq ? userMpq : (shipped ? opened : nullptr);
    if (user && shipped)
      base_ = std::make_unique<LayeredResourceArchive>(std::move(user), std::move(shipped));
    else if (user)
      base_ = std::move(user);
    else if (shipped)
      base_ = std::move(shipped);
    else
      base_ = std::make_unique<MemoryResourceArchive>();
  }
  resources_ = base_.get();
  // The overlay refers to *base_, so base_ must outlive it; the member order in the class ensures
  // this, as members are destroyed in reverse. With writtenMpq_ cleared, compactResources has
  // nothing to do and returns true.
  if (options.keepResourcesUnchanged) {
    overlay_ = std::make_unique<OverlayResourceArchive>(*base_);
    resources_ = overlay_.get();
    writtenMpq_ = nullptr;
  }
  store_ = std::make_unique<DotaDataStore>(*resources_);
  return {};
}

Result<void> AppContext::loadCommonData() { return store_->LoadCommonData(); }

void AppContext::loadSettings() {
  configLoad_ = config_.Load();
  // The defaults go in first and the stored values are then read over them, which is why
  // config_.Load has to run before both.
  settings_ = SettingsValues::Defaults(FindPlatformDefaults(WineSetup::FromEnvironment(options_.env)));
  LoadSettingsValues(config_, settings_);

  // The generator gets its folder and naming choice here, so a later change in settings_ reaches
  // it only through another loadSettings. That call replaces the generator, and pointers handed
  // out by analysisConfig before it then dangle.
  GenerateOptions generate;
  generate.war3Folder = settings_.warPath;
  generate.namesFromStore = !settings_.mapLanguageNames;
  generator_ = std::make_unique<MapDataGenerator>(std::move(generate));
}

AppContext::~AppContext() = default;

bool AppContext::compactResources() { return !writtenMpq_ || writtenMpq_->compact(); }

bool AppContext::saveSettings() {
  SaveSettingsValues(settings_, config_);
  // The folder is created first because config.cfg is written inside it; if that fails, no save is
  // tried, though config_ already holds the new values.
  return folder_.ensureExists() && config_.Save();
}

Result<const FileSource*> AppContext::gameFiles() {
  // The first outcome is kept, an error as well as an opened source, so later calls return it
  // without reading warPath again.
  if (!gameFiles_) {
    if (settings_.warPath.empty())
      gameFiles_ = Error("no Warcraft III folder is set (the setting \"warPath\")");
    else
      gameFiles_ = OpenGameFiles(settings_.warPath);
  }
  // The star unwraps the optional, so this tests the Result inside it.
  if (!*gameFiles_) return gameFiles_->error();
  return gameFiles_->value().get();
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
  // A borrowed pointer: the context must outlive the analysis that uses this config.
  config.generator = generator_.get();
  return config;
}

ReplayLoadOptions AppContext::loadOptions(ReplayAnalysisHooks* hooks) {
  ReplayLoadOptions options;
  options.hooks = hooks;
  options.chatAssists = settings_.chatAssists;
  if (settings_.useLog) {
    // The log is opened by the first load that wants it and then stays open for later ones. If it
    // cannot be opened, the load goes on without a log and the next load tries again.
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

OpenedGame AppContext::openGame(GameOpener& opener, const std::filesystem::path& path, const GameOpenSteps& steps) {
  // The opener's own analysis supplies the hooks, so the replay load reports to the same analysis
  // the opener holds.
  return opener.open(path, loadOptions(opener.analysis()), reportOptions(), steps);
}

}  // namespace vantor
