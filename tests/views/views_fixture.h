#pragma once
// What the views' tests share: a temporary folder, files in it, and a started program (data
// folder, resources from the build, settings) with its main window.

#include <gtest/gtest.h>
#include <utime.h>

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "views/shell/vantor_app.h"
#include "views/shell/vantor_dlg.h"

namespace vantor::test {

namespace fs = std::filesystem;

inline fs::path EnvPath(const char* name) {
  const char* value = std::getenv(name);
  return value ? fs::path(value) : fs::path();
}

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("vantor-views-" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline void WriteFile(const fs::path& path, const std::string& text = "replay") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline void SetModified(const fs::path& path, std::time_t time) {
  struct utimbuf times {
    time, time
  };
  utime(path.c_str(), &times);
}

// Start-up steps and messages, recorded.
class RecordingUi : public StartupUi {
 public:
  void setStep(const QString& text, int percent) override { steps << QString("%1 %2").arg(text).arg(percent); }
  void hide() override {}
  void showError(const QString& text) override { errors << text; }
  QStringList steps;
  QStringList errors;
};

// The program started on a temporary data folder with the build's resources.mpq, its replay
// folder a temporary folder too.
class StartedProgram {
 public:
  StartedProgram() {
    LaunchOptions options;
    options.dataDir = (home_ / "data").string();
    options.shippedResources = EnvPath("VANTOR_RESOURCES_MPQ");
    app_ = std::make_unique<VantorApp>(options, ui_);
    loaded_ = app_->load();
    if (!loaded_) return;
    app_->context().settings.replayPath = (home_ / "replays").string() + "/";
    fs::create_directories(home_ / "replays");
    window_ = &app_->createMainWindow();
  }
  ~StartedProgram() {
    if (app_) app_->shutDown();
  }
  bool loaded() const { return loaded_; }
  VantorDlg& window() { return *window_; }
  DesktopContext& context() { return app_->context(); }
  fs::path replays() const { return home_ / "replays"; }
  fs::path dataFolder() const { return home_ / "data"; }
  RecordingUi& ui() { return ui_; }

 private:
  TempFolder home_;
  RecordingUi ui_;
  std::unique_ptr<VantorApp> app_;
  VantorDlg* window_ = nullptr;
  bool loaded_ = false;
};

}  // namespace vantor::test
