#pragma once
// The main window: the path bar on top, the library tree on the left, and on the right one of
// the views: the folder list, the replay tabs, the settings, or a tool view. It owns the replay
// on screen and every view, keeps its placement in the settings, can sit in the system tray, and
// watches the replay folder for the game's "LastReplay.w3g".

#include <QLineEdit>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>

#include "app/library/browser/browser_kinds.h"
#include "app/library/copying/batch_copy.h"
#include "app/library/copying/replay_watcher.h"
#include "app/library/cache/cache_builder.h"
#include "app/library/search/search_criteria.h"
#include "export/game_report.h"
#include "replay/replay.h"
#include "app/game_opener.h"
#include "views/widgets/color_list.h"
#include "views/shell/desktop_context.h"
#include "views/replay/replay_page.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QProgressBar;
class QMenu;

namespace vantor {

class FolderList;
class GameInfoDlg;
class HeroChart;
class LibraryTree;
class PlayerStatsDlg;
class ReplayLibrary;
class ReplayPage;
class ScreenshotDlg;
class SettingsDlg;

class VantorDlg : public QWidget {
 public:
  static constexpr int kPageCount = 11;
  struct PageInfo {
    const char* label;  // the tab's label
    const char* file;   // its screenshot's name
  };
  static const std::array<PageInfo, kPageCount> kPages;

  explicit VantorDlg(DesktopContext& context);
  ~VantorDlg() override;

  // Builds the tree, starts the watcher, opens the command line's path (or the replay folder) and
  // puts the window where it was last time.
  void initialize(const QStringList& paths);
  // Paths from a second start of the program.
  void handOver(const QStringList& paths);

  void showView(uint32_t kind);
  uint32_t viewKind() const { return kind_; }
  // The DotA tab set (every page) or the short one for other games.
  void setTabSet(bool isDota);
  // Selects a tab of the current set.
  void selectTab(int tab);
  // The page shown by the current tab (its index in kPages).
  int currentPage() const;
  ReplayPage* page(int index) const { return pages_[static_cast<size_t>(index)]; }

  // Shows a player on the builds (page 3) or actions (page 4) page, as the game info page asks.
  void showPlayerOn(int page, int playerId);

  // Opens what the path bar holds: a folder, a replay, or a path relative to the current folder.
  void openAddress(const QString& text);
  bool openReplay(const std::filesystem::path& path);
  void rebuildTree();
  // Lists the replays under the current folder that pass the criteria as "[Search results]"
  // (replays not in the game cache yet are read first, with a progress window).
  void searchFolder(const SearchCriteria& criteria);
  // Copies replays into base under the pattern's names, with a progress window and "Cancel".
  BatchCopyReport batchCopy(const std::vector<std::filesystem::path>& files, const std::string& pattern,
                            const std::filesystem::path& base);
  // Reads every replay of the replay folder into the game cache, with a progress window.
  CacheBuildReport cacheAllReplays();
  void fillFolderList(const std::filesystem::path& folder);
  // One step of the new-replay watcher (run every second): a new, finished "LastReplay.w3g"
  // refreshes the tree, is opened ("autoView") and copied under "copyFormat" ("autoCopy").
  void checkNewReplay();
  // Takes the current "LastReplay.w3g" as seen.
  void takeWatcherBaseline();
  // Writes the window's placement into the settings.
  void storePlacement();
  void showAbout();

  DesktopContext& context() const { return context_; }
  const Replay& replay() const { return opener_.replay(); }
  const GameReport& report() const { return *report_; }
  bool hasReplay() const { return hasReplay_; }
  LibraryTree* tree() const { return tree_; }
  FolderList* list() const { return list_; }
  QTabWidget* tabs() const { return tabs_; }
  SettingsDlg* settingsView() const { return settings_; }
  QLineEdit* pathBar() const { return pathBar_; }
  const std::filesystem::path& currentFolder() const { return currentFolder_; }
  PlayerStatsDlg* playerStatsView() const { return playerStats_; }
  HeroChart* heroChartView() const { return heroChart_; }
  ScreenshotDlg* screenshotView() const { return screenshot_; }

 protected:
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QLayout* buildPathBar();
  QWidget* buildTreePane();
  QWidget* buildListPane();
  void buildReplayTabs();
  void buildToolViews();
  void bindKeys();
  void buildTray();
  void onNodeSelected(uint32_t kind, const QString& key);
  // No tree node is current or highlighted (what is shown has no node).
  void forgetTreeNode();
  void browse();
  void restorePlacement();
  // Runs a library task off the user-interface thread (the watcher waits meanwhile).
  bool runJob(const QString& title, const std::function<void(class JobProgress&)>& task);

  DesktopContext& context_;
  std::unique_ptr<ReplayLibrary> library_;
  ListIcons icons_;
  GameOpener opener_;                   // reads the replay on screen
  std::unique_ptr<GameReport> report_;  // of the replay on screen, built once per load
  std::unique_ptr<ShownGame> shown_;
  bool hasReplay_ = false;
  std::filesystem::path replayPath_;
  uint32_t kind_ = kKindFolder;
  bool isDotaSet_ = true;
  std::filesystem::path currentFolder_;
  std::unique_ptr<ReplaySummaryReader> watchReader_;
  std::unique_ptr<NewReplayWatcher> newReplays_;
  bool layoutReady_ = false;

  QLineEdit* pathBar_ = nullptr;
  LibraryTree* tree_ = nullptr;
  QCheckBox* byDate_ = nullptr;
  FolderList* list_ = nullptr;
  QWidget* listPane_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* explore_ = nullptr;
  QPushButton* search_ = nullptr;
  QLineEdit* batchPattern_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::array<ReplayPage*, kPageCount> pages_{};
  GameInfoDlg* gameInfo_ = nullptr;
  SettingsDlg* settings_ = nullptr;
  PlayerStatsDlg* playerStats_ = nullptr;
  ScreenshotDlg* screenshot_ = nullptr;
  HeroChart* heroChart_ = nullptr;
  QStackedWidget* rightPane_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  QTimer watcher_;
};

}  // namespace vantor
