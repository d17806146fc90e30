// vantor: the desktop program. Start-up and shutdown are VantorApp's; this file picks the mode
// (a normal run, a hand-over to the running program, or the screenshots) and the start-up's
// progress window and message boxes.

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/update_check.h"
#include "core/version_number.h"
#include "views/shell/progress_dlg.h"
#include "views/shell/screenshots.h"
#include "views/shell/single_instance.h"
#include "views/shell/vantor_app.h"
#include "views/shell/vantor_dlg.h"

namespace {

using namespace vantor;

// The progress window and the "Error" message boxes.
class WindowStartupUi : public StartupUi {
 public:
  void setStep(const QString& text, int percent) override {
    progress_.setStep(text, percent);
    if (!shown_) {
      progress_.showProgress();
      shown_ = true;
    }
  }
  void hide() override {
    if (shown_) progress_.hideProgress();
    shown_ = false;
  }
  void showError(const QString& text) override { QMessageBox::critical(nullptr, "Error", text); }

 private:
  ProgressDlg progress_;
  bool shown_ = false;
};

// The screenshot mode shows nothing but its files; failures go to stderr.
class QuietStartupUi : public StartupUi {
 public:
  void setStep(const QString&, int) override {}
  void hide() override {}
  void showError(const QString& text) override { std::fprintf(stderr, "vantor: %s\n", text.toUtf8().constData()); }
};

bool WantsScreenshots(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--screenshot")) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before the application connects to a display, so that --help,
  // --version and a wrong command line answer on a terminal without one.
  {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    LaunchOptions early = LaunchOptions::Parse(arguments);
    if (early.help) {
      std::fputs(LaunchOptions::Usage(), stdout);
      return 0;
    }
    if (early.version) {
      std::printf("vantor %s\n", FormatVersion(kProgramVersion).c_str());
      return 0;
    }
    if (!early.error.empty()) {
      std::fprintf(stderr, "vantor: %s\n%s", early.error.c_str(), LaunchOptions::Usage());
      return 2;
    }
  }
  // Screenshots are drawn without a display.
  if (WantsScreenshots(argc, argv)) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  QApplication::setApplicationName("vantor");
  LaunchOptions options = LaunchOptions::Parse(QApplication::arguments());
  std::filesystem::path programFolder = QApplication::applicationDirPath().toStdString();
  options.shippedResources = FindShippedResources(programFolder);

  if (options.screenshotDir) {
    std::filesystem::path replay = options.paths.isEmpty() ? FindDemoReplay(programFolder)
                                                           : std::filesystem::path(options.paths.first().toStdString());
    options.paths.clear();
    QuietStartupUi ui;
    VantorApp app(options, ui);
    if (!app.load()) return 1;
    // The pictures show the replay's own folder as the library, with the file columns; the
    // settings are not saved in this mode.
    std::error_code ec;
    SettingsValues& settings = app.context().settings;
    settings.replayPath = std::filesystem::absolute(replay, ec).parent_path().string() + "/";
    settings.showDetails = true;
    settings.selColumns |= 0x3;
    VantorDlg& window = app.createMainWindow();
    Result<QStringList> files = RenderScreenshots(window, *options.screenshotDir, replay);
    if (files)
      for (const QString& file : *files) std::printf("%s\n", file.toUtf8().constData());
    app.shutDown(/*saveSettings=*/false);
    if (!files) {
      std::fprintf(stderr, "vantor: %s\n", files.error().message().c_str());
      return 1;
    }
    return 0;
  }

  // A path given to a second start goes to the running program, which opens it.
  for (QString& path : options.paths) {
    if (!path.contains("://")) path = QDir::current().absoluteFilePath(path);
  }
  SingleInstance instance(DataFolder::Resolve(options.dataDir).path());
  if (!options.paths.isEmpty() && instance.handOver(options.paths)) return 0;

  WindowStartupUi ui;
  VantorApp app(options, ui);
  if (!app.load()) {
    app.shutDown();
    return 1;
  }
  VantorDlg& window = app.createMainWindow();
  instance.listen([&window](const QStringList& paths) { window.handOver(paths); });
  window.show();
  application.exec();
  app.shutDown();
  return 0;
}
