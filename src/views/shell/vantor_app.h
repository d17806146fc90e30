#pragma once
// The program's life: start-up behind the progress window in a fixed order (resources, common
// data, images, settings, main window), the main window's run, then saving and packing in a
// fixed order. A failed load step shows "Failed to initialize application!" and the main window
// is never built.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "views/shell/desktop_context.h"

namespace vantor {

class VantorDlg;

// The command line: the CLI's --data-dir, --data and --dota, the screenshot mode, and the paths
// to open.
struct LaunchOptions {
  std::string dataDir;
  std::string data;
  std::string dota;
  std::optional<std::string> screenshotDir;
  QStringList paths;
  // The resources.mpq shipped with the program; copied into the data folder on first start.
  std::filesystem::path shippedResources;
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line is wrong

  static LaunchOptions Parse(const QStringList& arguments);
  static const char* Usage();
};

// Where start-up shows its steps and failures; the program uses the progress window and message
// boxes, tests record them.
class StartupUi {
 public:
  virtual ~StartupUi() = default;
  virtual void setStep(const QString& text, int percent) = 0;
  virtual void hide() = 0;
  virtual void showError(const QString& text) = 0;
};

inline constexpr const char* kInitFailedText = "Failed to initialize application!";

class VantorApp {
 public:
  VantorApp(LaunchOptions options, StartupUi& ui);
  ~VantorApp();

  // Steps up to the settings: resources (with the first-start copy and the patch), common data,
  // images, settings. False after showing the failure message.
  bool load();
  // "Loading game cache...": the game cache ("saveCache" on), then the main window with its views.
  VantorDlg& createMainWindow();
  // Saving and packing: settings, game cache ("saveCache" on), resource archive, then the release
  // of everything.
  // saveSettings off (the screenshots) leaves config.cfg as it was.
  void shutDown(bool saveSettings = true);

  // From the start of load() to the end of shutDown().
  DesktopContext& context() { return *context_; }
  VantorDlg* mainWindow() { return window_.get(); }

 private:
  bool openResources();
  void loadOwnPictures();
  void fail();

  LaunchOptions options_;
  StartupUi& ui_;
  std::unique_ptr<NoDataPrompt> noDataPrompt_;
  std::unique_ptr<DesktopContext> context_;
  std::unique_ptr<VantorDlg> window_;
  bool loaded_ = false;
};

}  // namespace vantor
