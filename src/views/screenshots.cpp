/*
 * Drives the real main window through its views and saves a PNG of each stop. RenderScreenshots
 * visits the library list, the opened replay, its tabs and two settings tabs in that order, and
 * Save takes each picture. The first failure ends the run with an empty list, though pictures
 * written before it stay on disk.
 */
#include "views/screenshots.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "views/settings_dlg.h"
#include "views/vantor_dlg.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

QString Save(QWidget& window, const fs::path& folder, const char* name, QString* error) {
  // Handles pending layout and paint events first, so the grab shows the view just switched to.
  QApplication::processEvents();
  QPixmap picture = window.grab();
  QString path = QString::fromStdString((folder / (std::string(name) + ".png")).string());
  if (!picture.save(path, "PNG")) {
    if (error) *error = "cannot write " + path;
    return {};
  }
  return path;
}

}  // namespace

fs::path FindDemoReplay(const fs::path& executableFolder) {
  std::error_code ec;
  for (const fs::path& candidate :
       {executableFolder / ".." / "tools" / "demo.w3g", executableFolder / ".." / "share" / "vantor" / "demo.w3g"}) {
    // The first candidate that exists wins. Normalising is purely textual:
    // /app/bin/../tools/demo.w3g becomes /app/tools/demo.w3g.
    if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  }
  return {};
}

QStringList RenderScreenshots(VantorDlg& window, const fs::path& folder, const fs::path& replay, QString* error) {
  std::error_code ec;
  // A failure here is not reported at once; it surfaces as "cannot write" from the first save.
  fs::create_directories(folder, ec);
  QStringList written;
  auto save = [&](const char* name) {
    QString path = Save(window, folder, name, error);
    if (path.isEmpty()) return false;
    written << path;
    return true;
  };
  window.show();
  // The library list of the replay's folder, with every detail column.
  window.openAddress(QString::fromStdString(fs::absolute(replay, ec).parent_path().string()));
  if (!save("library")) return {};
  window.openAddress(QString::fromStdString(fs::absolute(replay, ec).string()));
  if (!window.hasReplay()) {
    if (error) *error = "cannot read the replay " + QString::fromStdString(replay.string());
    return {};
  }
  if (!save("main-window")) return {};
  QTabWidget* tabs = window.tabs();
  for (int tab = 0; tab < tabs->count(); ++tab) {
    window.selectTab(tab);
    // The file name is looked up by the page now showing, not by the tab's index.
    if (!save(VantorDlg::kPages[static_cast<size_t>(window.currentPage())].file)) return {};
  }
  window.selectTab(0);
  window.showView(kKindSettings);
  SettingsDlg* settings = window.settingsView();
  settings->tabs()->setCurrentIndex(0);
  if (!save("settings-general")) return {};
  settings->tabs()->setCurrentIndex(1);
  if (!save("settings-replay")) return {};
  settings->tabs()->setCurrentIndex(0);
  return written;
}

}  // namespace vantor
