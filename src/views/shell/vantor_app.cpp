#include "views/shell/vantor_app.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <fstream>

#include "core/text.h"
#include "gamedata/mpq_resource_archive.h"
#include "views/shell/get_data_dlg.h"
#include "views/shell/vantor_dlg.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// Copies a file through a temporary name, so a crash never leaves half a file under the name.
bool CopyFileSafely(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::path temp = to;
  temp += ".tmp";
  fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  fs::rename(temp, to, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

}  // namespace

LaunchOptions LaunchOptions::Parse(const QStringList& arguments) {
  LaunchOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        options.error = arg.toStdString() + " needs a value";
        return;
      }
      out = arguments[++i].toStdString();
    };
    if (arg == "--data-dir") {
      value(options.dataDir);
    } else if (arg == "--data") {
      value(options.data);
    } else if (arg == "--dota") {
      value(options.dota);
    } else if (arg == "--screenshot") {
      std::string dir;
      value(dir);
      options.screenshotDir = dir;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg.startsWith("--")) {
      options.error = "unknown option " + arg.toStdString();
    } else {
      options.paths << arg;
    }
  }
  return options;
}

const char* LaunchOptions::Usage() {
  return "usage: vantor [--data-dir DIR] [--data DIR|MPQ] [--dota VERSION] [REPLAY|FOLDER]\n"
         "       vantor --screenshot DIR [REPLAY]   render the main window and every tab to PNG files\n"
         "       vantor --help | --version\n";
}

VantorApp::VantorApp(LaunchOptions options, StartupUi& ui) : options_(std::move(options)), ui_(ui) {}

VantorApp::~VantorApp() = default;

void VantorApp::fail() {
  ui_.hide();
  ui_.showError(kInitFailedText);
}

bool VantorApp::openResources() {
  std::error_code ec;
  if (options_.data.empty()) {
    fs::path resources = context_->folder.file("resources.mpq");
    fs::path patch = context_->folder.file("patch.mpq");
    // A pending update without an archive becomes the archive.
    if (!fs::exists(resources, ec) && fs::exists(patch, ec)) fs::rename(patch, resources, ec);
    // First start: the archive shipped with the program.
    if (!fs::exists(resources, ec) && !options_.shippedResources.empty())
      CopyFileSafely(options_.shippedResources, resources);
    if (!fs::exists(resources, ec)) return false;
  }
  if (!context_->app->openResources()) return false;
  context_->resourcesOpened();
  fs::path patch = context_->folder.file("patch.mpq");
  if (options_.data.empty() && fs::exists(patch, ec)) {
    ui_.setStep("Applying patch...", 5);
    if (auto update = MpqResourceArchive::Open(patch)) {
      std::vector<uint8_t> bytes;
      for (const std::string& name : (*update)->listFiles()) {
        if (name.starts_with('(')) continue;  // the archive's own list and attributes
        if ((*update)->readFile(name, bytes)) context_->archive->writeFile(name, bytes);
      }
    }
    fs::remove(patch, ec);
  }
  return true;
}

bool VantorApp::load() {
  ui_.setStep("Initializing application...", 0);
  AppContextOptions app;
  app.dataDir = options_.dataDir;
  // --data: a folder laid out like the archive, or another archive; else resources.mpq of the
  // data folder alone (the shipped one is copied there on first start). Built data are written
  // into it.
  if (!options_.data.empty()) app.resources = fs::path(options_.data);
  app.shippedResources = fs::path();
  app.keepResourcesUnchanged = false;
  context_ = std::make_unique<DesktopContext>(AppContext::Create(app));
  context_->folder.ensureExists();

  ui_.setStep("Opening resources...", 5);
  if (!openResources()) {
    fail();
    return false;
  }

  ui_.setStep("Loading common data...", 15);
  if (!context_->app->loadCommonData()) {
    fail();
    return false;
  }

  ui_.setStep("Loading images...", 20);
  context_->icons.loadIcons(*context_->archive);
  if (!options_.data.empty()) loadOwnPictures();

  ui_.setStep("Loading settings...", 25);
  context_->app->loadSettings();
  if (!options_.dota.empty()) {
    if (VersionNumber version = ParseVersion(options_.dota)) context_->dotaVersion = version;
  }
  // The question about a DotA version without data is asked only where someone can answer it.
  noDataPrompt_ =
      std::make_unique<DialogNoDataPrompt>(!options_.screenshotDir && QGuiApplication::platformName() != "offscreen");
  context_->app->setNoDataPrompt(noDataPrompt_.get());
  context_->analysis = std::make_unique<DotaAnalysis>(*context_->store, context_->analysisConfig());
  loaded_ = true;
  return true;
}

void VantorApp::loadOwnPictures() {
  // An archive given with --data may hold only DotA tables: the pictures it lacks (the icons the
  // lists draw, the plain minimap of the timeline) come from the program's own archive.
  fs::path own = context_->folder.file("resources.mpq");
  std::error_code ec;
  if (!fs::exists(own, ec)) own = options_.shippedResources;
  if (own.empty() || fs::equivalent(own, options_.data, ec)) return;
  Result<std::unique_ptr<MpqResourceArchive>> pictures = MpqResourceArchive::Open(own);
  if (!pictures) return;
  for (const std::string& name : (*pictures)->listFiles()) {
    if (!StartsWithNoCase(name, "images\\") || context_->icons.find(name)) continue;
    context_->icons.loadIconFile(**pictures, name);
  }
}

VantorDlg& VantorApp::createMainWindow() {
  ui_.setStep("Loading game cache...", 30);
  // A damaged file loads as far as it is whole and is kept beside the new one by the cache.
  if (context_->settings.saveCache) context_->gameCache.load(context_->folder.file("gamecache"));
  window_ = std::make_unique<VantorDlg>(*context_);
  ui_.setStep("Initializing window...", 90);
  window_->initialize(options_.paths);
  ui_.hide();
  return *window_;
}

void VantorApp::shutDown(bool saveSettings) {
  if (loaded_ && window_) {
    ui_.setStep("Saving settings...", 0);
    if (saveSettings) {
      window_->storePlacement();
      context_->app->saveSettings();
    }
    ui_.setStep("Saving game cache...", 5);
    window_.reset();  // stops the library's reading of summaries first
    if (context_->settings.saveCache) context_->gameCache.save(context_->folder.file("gamecache"));
  }
  if (context_ && context_->archive) {
    ui_.setStep("Packing resources...", 90);
    context_->app->compactResources();
  }
  ui_.setStep("Shutting down...", 95);
  window_.reset();
  context_.reset();
  ui_.hide();
}

}  // namespace vantor
