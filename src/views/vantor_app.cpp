/*
 * Takes the program from its command line to a main window and back down again. Parse turns the
 * arguments into options, and load opens the resources and fills context_ with the data, icons,
 * settings and analysis that the window works on. createMainWindow needs that context, so it comes
 * after a successful load. shutDown saves, packs the archive and frees the parts of context_,
 * while ui_ shows the step being done throughout.
 */
#include "views/vantor_app.h"

#include <QCoreApplication>
#include <QString>
#include <fstream>

#include "app/platform_defaults.h"
#include "app/wine_registry.h"
#include "views/vantor_dlg.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// Copies a file through a temporary name, so a crash never leaves half a file under the name.
bool CopyFileSafely(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::path temp = to;
  // "resources.mpq" is first written as "resources.mpq.tmp" in the same folder, so the rename
  // stays within one file system and needs no second copy.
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
  // Argument 0 is the program's own name. An error does not stop the loop, so later arguments are
  // still read and a later error replaces an earlier one.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it again
    // as a path. It is taken whatever it looks like: "--data --help" sets data to "--help". As the
    // last argument, an option has no value and sets the error instead.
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
         "       vantor --screenshot DIR [REPLAY]   render the main window and every tab to PNG files\n";
}

VantorApp::VantorApp(LaunchOptions options, StartupUi& ui) : options_(std::move(options)), ui_(ui) {}

VantorApp::~VantorApp() = default;

void VantorApp::fail() {
  ui_.hide();
  ui_.showError(kInitFailedText);
}

// Leaves context_.archive as the owner of the open archive, and context_.mpqArchive as a plain
// pointer to the same object when it is an MPQ file. For a folder given with --data that pointer
// is not set, which makes shutDown skip the packing. An archive given with --data returns early,
// so neither the shipped resources nor a patch touch it.
bool VantorApp::openResources() {
  std::error_code ec;
  if (!options_.data.empty()) {
    // --data: a folder laid out like the archive, or another archive.
    fs::path data = options_.data;
    if (fs::is_directory(data, ec)) {
      context_.archive = std::make_unique<DirectoryResourceArchive>(data);
      return true;
    }
    auto mpq = MpqResourceArchive::Open(data);
    if (!mpq) return false;
    // The plain pointer is taken before the move, which leaves mpq null.
    context_.mpqArchive = mpq.get();
    context_.archive = std::move(mpq);
    return true;
  }
  fs::path resources = context_.folder.file("resources.mpq");
  fs::path patch = context_.folder.file("patch.mpq");
  // A pending update without an archive becomes the archive.
  if (!fs::exists(resources, ec) && fs::exists(patch, ec)) fs::rename(patch, resources, ec);
  // First start: the archive shipped with the program.
  if (!fs::exists(resources, ec) && !options_.shippedResources.empty())
    CopyFileSafely(options_.shippedResources, resources);
  if (!fs::exists(resources, ec)) return false;
  auto archive = MpqResourceArchive::Open(resources);
  if (!archive) return false;
  if (fs::exists(patch, ec)) {
    ui_.setStep("Applying patch...", 5);
    if (auto update = MpqResourceArchive::Open(patch)) {
      std::vector<uint8_t> bytes;
      for (const std::string& name : update->listFiles()) {
        if (name.starts_with('(')) continue;  // the archive's own list and attributes
        // A name the archive already has is meant to get the patch's contents; an entry that
        // cannot be read from the patch is passed over.
        if (update->readFile(name, bytes)) archive->writeFile(name, bytes);
      }
    }
    fs::remove(patch, ec);
  }
  context_.mpqArchive = archive.get();
  context_.archive = std::move(archive);
  return true;
}

// The order matters: the store reads from the archive, and the analysis takes the store and two
// values from the settings. On failure the error has already been shown through fail, and loaded_
// stays false.
bool VantorApp::load() {
  ui_.setStep("Initializing application...", 0);
  context_.folder = DataFolder::Resolve(options_.dataDir);
  context_.folder.ensureExists();

  ui_.setStep("Opening resources...", 5);
  if (!openResources()) {
    fail();
    return false;
  }

  ui_.setStep("Loading common data...", 15);
  context_.store = std::make_unique<DotaDataStore>(*context_.archive);
  if (!context_.store->LoadCommonData()) {
    fail();
    return false;
  }

  ui_.setStep("Loading images...", 20);
  context_.icons.loadIcons(*context_.archive);

  ui_.setStep("Loading settings...", 25);
  context_.config = ConfigStore(context_.folder.path());
  context_.config.Load();
  context_.settings = SettingsValues::Defaults(FindPlatformDefaults(WineSetup::FromEnvironment()));
  LoadSettingsValues(context_.config, context_.settings, SettingsLoad::kStartup);

  DotaAnalysisConfig analysis;
  if (!options_.dota.empty()) {
    VersionNumber version = ParseVersion(options_.dota);
    // A version text that parses to 0 is ignored without an error, and neither the context nor the
    // analysis gets a version from it.
    if (version) {
      context_.dotaVersion = version;
      analysis.dotaVersion = version;
    }
  }
  analysis.dataSettings.dataMode = context_.settings.dataMode;
  analysis.dataSettings.dataSave = context_.settings.dataSave;
  context_.analysis = std::make_unique<DotaAnalysis>(*context_.store, analysis);
  // Allows shutDown to save; set last, when all the parts are there.
  loaded_ = true;
  return true;
}

VantorDlg& VantorApp::createMainWindow() {
  ui_.setStep("Loading game cache...", 30);
  // A damaged file loads as far as it is whole and is kept beside the new one by the cache.
  if (context_.settings.saveCache) context_.gameCache.load(context_.folder.file("gamecache"));
  window_ = std::make_unique<VantorDlg>(context_);
  ui_.setStep("Initializing window...", 90);
  window_->initialize(options_.paths);
  ui_.hide();
  return *window_;
}

void VantorApp::shutDown(bool saveSettings) {
  if (loaded_ && window_) {
    ui_.setStep("Saving settings...", 0);
    if (saveSettings) {
      // Needs the window, so it runs before the reset below.
      window_->storePlacement();
      SaveSettingsValues(context_.settings, context_.config);
      context_.config.Save();
    }
    ui_.setStep("Saving game cache...", 5);
    window_.reset();  // stops the library's reading of summaries first
    if (context_.settings.saveCache) context_.gameCache.save(context_.folder.file("gamecache"));
  }
  // Null when the resources come from a folder, or when opening them failed.
  if (context_.mpqArchive) {
    ui_.setStep("Packing resources...", 90);
    context_.mpqArchive->compact();
  }
  ui_.setStep("Shutting down...", 95);
  // Users go before what they use: the window before the analysis, the analysis before the store,
  // and the store before the archive it was built on. This reset does nothing if the window was
  // already closed for saving.
  window_.reset();
  context_.analysis.reset();
  context_.store.reset();
  // Cleared before its owner frees the object, so it does not dangle.
  context_.mpqArchive = nullptr;
  context_.archive.reset();
  ui_.hide();
}

}  // namespace vantor
