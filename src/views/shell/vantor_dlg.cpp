/*
 * Runs the main window: a path bar above a library tree and a stack of right-hand views (file
 * list, replay tabs, settings, tools). Typed, browsed, dropped and handed-over addresses go to
 * openAddress, which selects the matching tree node or, without one, shows the folder or replay
 * itself. A selected node arrives in onNodeSelected. Both routes use showView to switch the pane
 * and set kind_, then fillFolderList or openReplay to load the content. Cache and copy jobs share
 * runJob, which pauses the new-replay timer. The constructor only builds widgets; initialize must
 * follow before the window shows anything useful or remembers its placement.
 */
#include "views/shell/vantor_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "analysis/icon_tiles.h"
#include "app/library/cache/cache_builder.h"
#include "app/library/cache/replay_summary.h"
#include "app/library/copying/copy_name.h"
#include "app/replay_opening.h"
#include "app/update_check.h"
#include "views/library/desktop_library.h"
#include "views/library/folder_list.h"
#include "views/library/library_job.h"
#include "views/library/library_tree.h"
#include "views/library/search_dlg.h"
#include "views/replay/action_log/action_log_dlg.h"
#include "views/replay/actions/actions_dlg.h"
#include "views/replay/builds/player_info_dlg.h"
#include "views/replay/chat/chat_view.h"
#include "views/replay/draft/draft_dlg.h"
#include "views/replay/game_info/game_info_dlg.h"
#include "views/replay/graphs/player_exp_dlg.h"
#include "views/replay/graphs/player_gold_dlg.h"
#include "views/replay/present/new_present_dlg.h"
#include "views/replay/present/present_dlg.h"
#include "views/replay/timeline/timeline_dlg.h"
#include "views/settings/settings_dlg.h"
#include "views/tools/hero_chart.h"
#include "views/tools/player_stats_dlg.h"
#include "views/tools/screenshot_dlg.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// Pages of the short tab set, shown for games that are not DotA.
constexpr int kOtherGamePages[] = {0, 1, 4, 10};

QString ToQString(const fs::path& path) { return QString::fromStdString(path.string()); }

// What the path bar shows over a search's results.
const QString kSearchResultsAddress = "[Search results]";

}  // namespace

// The position in this table is the page number. buildReplayTabs fills pages_ in the same order,
// and the code addresses timeline, builds and actions as 2, 3 and 4, so a new page must be added
// to both lists at the same place. A page number is not a tab number: in the short set page 10
// sits on tab 3.
const std::array<VantorDlg::PageInfo, VantorDlg::kPageCount> VantorDlg::kPages = {{
    {"Game Info", "game-info"},
    {"Game Chat", "chat"},
    {"Timeline", "timeline"},
    {"Builds", "builds"},
    {"Actions", "actions"},
    {"Gold timeline", "gold-timeline"},
    {"Exp timeline", "exp-timeline"},
    {"Presentation", "presentation"},
    {"ExtPresent", "ext-present"},
    {"Draft", "draft"},
    {"Action Log", "action-log"},
}};

// The order of the build calls matters: buildListPane needs the loaded icons_, and buildToolViews
// sets callbacks on gameInfo_, which buildReplayTabs creates. Handlers capture this and read the
// members only when they run, so they may name widgets that are built later.
VantorDlg::VantorDlg(DesktopContext& context)
    : QWidget(nullptr), context_(context), library_(MakeDesktopLibrary(context)) {
  setWindowTitle("Vantor");
  setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
  setAcceptDrops(true);
  icons_.load(context_.icons);

  QLayout* pathRow = buildPathBar();
  QWidget* left = buildTreePane();
  rightPane_ = new QStackedWidget;
  listPane_ = buildListPane();
  rightPane_->addWidget(listPane_);
  buildReplayTabs();
  buildToolViews();
  auto* splitter = new QSplitter;
  splitter->addWidget(left);
  splitter->addWidget(rightPane_);
  // Stretch 0 against 1 gives extra width to the right pane when the window grows, and the tree
  // keeps its own. The two sizes are shares that the splitter fits to its real width.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 740});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pathRow);
  layout->addWidget(splitter, 1);

  bindKeys();
  // Only the interval is set here; initialize starts the timer. From then on each tick polls the
  // replay folder once a second.
  watcher_.setInterval(1000);
  connect(&watcher_, &QTimer::timeout, [this] { checkNewReplay(); });
  buildTray();
}

// The path bar with "Browse" and "Open".
QLayout* VantorDlg::buildPathBar() {
  pathBar_ = new QLineEdit;
  auto* browseButton = new QPushButton("Browse");
  auto* openButton = new QPushButton("Open");
  connect(pathBar_, &QLineEdit::returnPressed, [this] { openAddress(pathBar_->text()); });
  connect(browseButton, &QPushButton::clicked, [this] { browse(); });
  connect(openButton, &QPushButton::clicked, [this] { openAddress(pathBar_->text()); });
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(pathBar_, 1);
  pathRow->addWidget(browseButton);
  pathRow->addWidget(openButton);

  return pathRow;
}

// The tree with "By date" and "Refresh" under it.
QWidget* VantorDlg::buildTreePane() {
  tree_ = new LibraryTree(*library_);
  tree_->onNodeSelected = [this](uint32_t kind, const QString& key) { onNodeSelected(kind, key); };
  byDate_ = new QCheckBox("By date");
  auto* refresh = new QPushButton("Refresh");
  // rebuildTree reads the setting and not the box, so the new value has to be stored first.
  connect(byDate_, &QCheckBox::toggled, [this](bool on) {
    context_.settings.byDate = on;
    rebuildTree();
  });
  connect(refresh, &QPushButton::clicked, [this] { rebuildTree(); });
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(tree_, 1);
  auto* treeButtons = new QHBoxLayout;
  treeButtons->addWidget(byDate_);
  treeButtons->addStretch(1);
  treeButtons->addWidget(refresh);
  leftLayout->addLayout(treeButtons);

  return left;
}

// The replay's tabs, and how a player or a moment picked on one page reaches the others.
void VantorDlg::buildReplayTabs() {
  tabs_ = new QTabWidget;
  // Every tab stays in view with its whole label: the tab bar claims the width it needs (the tree
  // gives way) rather than hiding tabs behind scroll arrows.
  tabs_->setUsesScrollButtons(false);
  tabs_->setElideMode(Qt::ElideNone);
  // Eleven labels fit beside the tree at the window's first size (1100 pixels) with a little less
  // room around each label than the style's default.
  tabs_->tabBar()->setStyleSheet("QTabBar::tab { padding: 4px 5px; }");
  // Kept under its own type as well as in pages_, because the failure texts and several callbacks
  // belong to this page alone.
  gameInfo_ = new GameInfoDlg;
  pages_ = {gameInfo_,        new ChatView,   new TimelineDlg,   new PlayerInfoDlg, new ActionsDlg,  new PlayerGoldDlg,
            new PlayerExpDlg, new PresentDlg, new NewPresentDlg, new DraftDlg,      new ActionLogDlg};
  // Pages outside the current tab set are not in the tab widget's list, so the parent given here
  // is what keeps them owned and deleted with the window.
  for (ReplayPage* page : pages_) page->setParent(tabs_);
  // A player picked in the builds view is shown in the actions view, and the other way round.
  pages_[3]->onPlayerPicked = [this](int id) { pages_[4]->selectPlayer(id); };
  // The game info page shows a player's build (his actions in games without builds) or actions.
  gameInfo_->onPlayerPicked = [this](int id) { showPlayerOn(hasReplay_ && opener_.replay().isDota ? 3 : 4, id); };
  gameInfo_->onShowActions = [this](int id) { showPlayerOn(4, id); };
  pages_[4]->onPlayerPicked = [this](int id) {
    if (hasReplay_ && opener_.replay().isDota) pages_[3]->selectPlayer(id);
  };
  // Any page may ask for a moment of the game: the timeline moves there and comes to the front.
  for (ReplayPage* page : pages_) {
    page->onSeekRequested = [this](GameTime time) {
      pages_[2]->seekTo(time);
      // The timeline is missing from the short tab set, so it can come to the front only in a DotA
      // game. In other games the page gets the time but the visible tab stays.
      if (hasReplay_ && opener_.replay().isDota) tabs_->setCurrentWidget(pages_[2]);
    };
  }
  // The full set stands until openReplay knows what kind of game was loaded.
  setTabSet(true);
  rightPane_->addWidget(tabs_);
}

// The settings, the player statistics, the screenshot analysis and the hero chart.
void VantorDlg::buildToolViews() {
  settings_ = new SettingsDlg(context_);
  // The tree and the watcher both depend on the replay folder. Without the second call the timer
  // would go on polling the old one.
  settings_->onReplayFolderChanged = [this] {
    rebuildTree();
    takeWatcherBaseline();
  };
  // Search results are left as they are; only a folder on display is listed again with the new
  // settings.
  settings_->onListSettingsChanged = [this] {
    if (kind_ == kKindFolder && !currentFolder_.empty()) fillFolderList(currentFolder_);
  };
  settings_->onAbout = [this] { showAbout(); };
  settings_->onCacheAll = [this] {
    CacheBuildReport report = cacheAllReplays();
    QMessageBox::information(this, "Caching replays", QString::fromStdString(CacheBuildSummary(report)));
  };
  rightPane_->addWidget(settings_);
  playerStats_ = new PlayerStatsDlg(context_);
  screenshot_ = new ScreenshotDlg(context_);
  heroChart_ = new HeroChart(context_);
  auto openFromTool = [this](const std::string& path) {
    pathBar_->setText(QString::fromStdString(path));
    openAddress(pathBar_->text());
  };
  playerStats_->onOpenReplay = openFromTool;
  heroChart_->onOpenReplay = openFromTool;
  // "Find games" of a player, and a found player of the screenshot analysis: the player search
  // of the path bar.
  auto findGames = [this](const std::string& name) {
    // The prefix is the one openAddress looks for, so "Player:" plus "Abc" ends up as a player
    // search for "Abc".
    pathBar_->setText(QString::fromStdString("Player:" + name));
    openAddress(pathBar_->text());
  };
  gameInfo_->onFindGames = [findGames](const QString& name) { findGames(name.toStdString()); };
  screenshot_->onPlayerStatsRequested = findGames;
  // "Show player stats": the screenshot analysis of the game's players.
  gameInfo_->onPlayerStatsRequested = [this](const std::string& name) {
    // shown_ is null until a replay has opened without failure, and it is reset at the start of
    // the next opening.
    if (!shown_) return;
    screenshot_->analyseGame(*shown_, name);
    // The tree would otherwise still mark the replay as the thing on display.
    forgetTreeNode();
    showView(kKindScreenshot);
  };
  rightPane_->addWidget(playerStats_);
  rightPane_->addWidget(screenshot_);
  rightPane_->addWidget(heroChart_);
}

void VantorDlg::bindKeys() {
  auto* openKey = new QShortcut(QKeySequence::Open, this);
  connect(openKey, &QShortcut::activated, [this] { browse(); });
  auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
  // Unlike the "Refresh" button under the tree, the key also lists the current folder again when
  // the list shows one.
  connect(refreshKey, &QShortcut::activated, [this] {
    rebuildTree();
    if (kind_ == kKindFolder && !currentFolder_.empty()) fillFolderList(currentFolder_);
  });
  auto* quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);  // as the tray's "Exit"
  connect(quitKey, &QShortcut::activated, [this] { close(); });
  auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  connect(nextTab, &QShortcut::activated, [this] {
    // The remainder wraps round at the end: with 4 tabs, tab 3 leads to (3 + 1) % 4 = 0. The count
    // test keeps the remainder from dividing by zero.
    if (kind_ == kKindReplay && tabs_->count() > 0) selectTab((tabs_->currentIndex() + 1) % tabs_->count());
  });
  // Qt reports Tab with Shift held as Key_Backtab, so the sequence has to name that key.
  auto* previousTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
  connect(previousTab, &QShortcut::activated, [this] {
    // Adding the count before taking 1 off keeps the number from going negative: with 4 tabs, tab
    // 0 leads to (0 + 4 - 1) % 4 = 3.
    if (kind_ == kKindReplay && tabs_->count() > 0)
      selectTab((tabs_->currentIndex() + tabs_->count() - 1) % tabs_->count());
  });
}

VantorDlg::~VantorDlg() {
  if (tray_) tray_->hide();
}

QWidget* VantorDlg::buildListPane() {
  auto* pane = new QWidget;
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = new FolderList(*library_, &icons_);
  list_->onOpen = [this](const QString& address) {
    pathBar_->setText(address);
    openAddress(address);
  };
  list_->onFilesChanged = [this] { rebuildTree(); };
  library_->onColumnsAvailable = [this] { list_->showArrivedColumns(); };
  // The choice goes to three places: the settings in memory, the config, and the settings view,
  // which is refilled so that it does not show the old columns.
  list_->onColumnsChosen = [this](int columns) {
    context_.settings.selColumns = columns;
    SaveSettingsValues(context_.settings, context_.config);
    settings_->refill();
  };
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  explore_ = new QPushButton("Explore");
  connect(explore_, &QPushButton::clicked,
          [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(currentFolder_))); });
  search_ = new QPushButton("Search");
  connect(search_, &QPushButton::clicked, [this] {
    SearchDlg dialog(context_, this);
    if (dialog.exec() == QDialog::Accepted) searchFolder(dialog.criteria());
  });
  // The field takes the settings' pattern once, when the pane is built. "Backup" reads the setting
  // at the moment it is used, so the two may differ.
  batchPattern_ = new QLineEdit(QString::fromStdString(context_.settings.copyFormat));
  auto* batchButton = new QPushButton("Batch copy");
  // The selected folders and replays, or every replay under the current folder, into it.
  // "Backup" does the same with the settings' pattern into the replay folder.
  auto copySelection = [this](const std::string& pattern, const fs::path& base) {
    // With nothing selected the list is empty and the current folder stands in for it, so the
    // whole folder is copied.
    std::vector<fs::path> selected = list_->selectedPaths();
    std::vector<fs::path> files =
        CollectReplayFiles(selected.empty() ? std::vector<fs::path>{currentFolder_} : selected);
    BatchCopyReport report = batchCopy(files, pattern, base);
    QMessageBox::information(this, "Batch copy", QString::fromStdString(BatchCopySummary(report)));
    // The copies may have landed in the folder on display or elsewhere in the tree, so both are
    // read again.
    fillFolderList(currentFolder_);
    rebuildTree();
  };
  // copySelection is a local of this function, so each handler holds its own copy of it. The base
  // folder is looked up at the click and not when the pane is built.
  connect(batchButton, &QPushButton::clicked,
          [this, copySelection] { copySelection(batchPattern_->text().toStdString(), currentFolder_); });
  list_->onBackup = [this, copySelection] {
    copySelection(context_.settings.copyFormat, fs::path(context_.settings.replayPath));
  };
  auto* help = new QPushButton("Help");
  connect(help, &QPushButton::clicked, [this] { QMessageBox::information(this, "Help", CopyPatternHelp()); });
  buttons->addWidget(explore_);
  buttons->addWidget(search_);
  buttons->addWidget(batchPattern_, 1);
  buttons->addWidget(batchButton);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  status_ = new QLabel;
  layout->addWidget(status_);
  list_->onStatus = [this](const QString& text) { status_->setText(text); };
  return pane;
}

void VantorDlg::buildTray() {
  trayMenu_ = new QMenu(this);
  QAction* open = trayMenu_->addAction("Open", [this] {
    showNormal();
    raise();
    activateWindow();
  });
  QFont bold = open->font();
  bold.setBold(true);
  open->setFont(bold);
  trayMenu_->setDefaultAction(open);
  trayMenu_->addAction("Exit", [this] { close(); });
  // The icon is created hidden. changeEvent shows it when the window is minimized to the tray and
  // hides it when the window is back.
  tray_ = new QSystemTrayIcon(windowIcon(), this);
  tray_->setContextMenu(trayMenu_);
  connect(tray_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    // Other reasons, such as the click that opens the context menu, must not bring the window up.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
      showNormal();
      raise();
      activateWindow();
    }
  });
}

// Fills the built window and puts it in place. Only the first path is opened; with no path the
// tree's root is selected instead.
void VantorDlg::initialize(const QStringList& paths) {
  // Setting the box would otherwise fire its toggled handler, which builds the tree once more
  // besides the call below.
  byDate_->blockSignals(true);
  byDate_->setChecked(context_.settings.byDate);
  byDate_->blockSignals(false);
  rebuildTree();
  // The first tick comes a second later at the earliest and only from an event loop, so starting
  // the timer before the baseline is taken does no harm.
  watcher_.start();
  takeWatcherBaseline();
  if (!paths.isEmpty()) {
    pathBar_->setText(paths.first());
    openAddress(paths.first());
  } else {
    tree_->selectKey(tree_->root()->data(0, kKeyRole).toString());
  }
  // restorePlacement enlarges a saved size to minimumSize(), so the minimum has to be set before
  // it runs.
  setMinimumSize(minimumSizeHint());
  restorePlacement();
  // Set last on purpose: the move and resize events of start-up reach storePlacement too, and
  // until this flag is on they must not overwrite the saved placement.
  layoutReady_ = true;
}

void VantorDlg::handOver(const QStringList& paths) {
  // A window hidden in the tray is not visible, which is why the second test is needed beside the
  // first. An empty path list only brings the window to the front.
  if (isMinimized() || !isVisible()) showNormal();
  raise();
  activateWindow();
  if (paths.isEmpty()) return;
  pathBar_->setText(paths.first());
  openAddress(paths.first());
}

// Switches the right pane and the state that goes with it, but loads no folder or replay; callers
// do that afterwards. A kind without a branch of its own falls through to the replay tabs.
void VantorDlg::showView(uint32_t kind) {
  if (kind == kKindSettings)
    rightPane_->setCurrentWidget(settings_);
  else if (kind == kKindFolder || kind == kKindSearchResults)
    rightPane_->setCurrentWidget(listPane_);
  else if (kind == kKindPlayerStats)
    rightPane_->setCurrentWidget(playerStats_);
  else if (kind == kKindScreenshot)
    rightPane_->setCurrentWidget(screenshot_);
  else if (kind == kKindHeroChart) {
    heroChart_->showChart();
    rightPane_->setCurrentWidget(heroChart_);
  } else
    rightPane_->setCurrentWidget(tabs_);
  explore_->setEnabled(kind == kKindFolder);
  // Search stays on over search results because searchFolder leaves currentFolder_ alone, so a
  // second search covers the same folder as the first.
  search_->setEnabled(kind == kKindFolder || kind == kKindSearchResults);
  if (kind == kKindReplay) tabs_->setCurrentIndex(0);
  // The label of the search results is not a path and must not stay in the bar once another view
  // is shown.
  if (kind != kKindSearchResults && pathBar_->text() == kSearchResultsAddress) pathBar_->clear();
  kind_ = kind;
  // Drops the name of the last replay from the title. openReplay puts a name back after a
  // successful load.
  setWindowTitle("Vantor");
}

// Rebuilds the tab bar from pages_. Clearing a QTabWidget removes the pages without deleting them,
// so the same widgets can be added again for each game.
void VantorDlg::setTabSet(bool isDota) {
  isDotaSet_ = isDota;
  // Clearing and adding change the current tab several times. The block keeps these steps from
  // being reported as tab changes.
  tabs_->blockSignals(true);
  tabs_->clear();
  for (int index = 0; index < kPageCount; ++index) {
    bool inSet =
        isDota || std::find(std::begin(kOtherGamePages), std::end(kOtherGamePages), index) != std::end(kOtherGamePages);
    if (inSet)
      tabs_->addTab(pages_[static_cast<size_t>(index)], kPages[static_cast<size_t>(index)].label);
    else
      pages_[static_cast<size_t>(index)]->hide();
  }
  tabs_->blockSignals(false);
}

void VantorDlg::selectTab(int tab) { tabs_->setCurrentIndex(tab); }

// Compares widgets and not numbers, because a tab's index depends on the set: "Actions" is page 4,
// but tab 2 in the short set. Returns -1 when no tab is current.
int VantorDlg::currentPage() const {
  QWidget* page = tabs_->currentWidget();
  for (int index = 0; index < kPageCount; ++index) {
    if (pages_[static_cast<size_t>(index)] == page) return index;
  }
  return -1;
}

// Takes page numbers, not tab numbers, and ignores all but builds (3) and actions (4). The actions
// page is in both tab sets, so it can come to the front for any game.
void VantorDlg::showPlayerOn(int page, int playerId) {
  if (page != 3 && page != 4) return;
  // The builds view takes a player only in a DotA game.
  if (page == 3 && !(hasReplay_ && opener_.replay().isDota)) return;
  pages_[static_cast<size_t>(page)]->selectPlayer(playerId);
  tabs_->setCurrentWidget(pages_[static_cast<size_t>(page)]);
}

// The tree's answer to a selection. It calls fillFolderList and openReplay directly and not
// openAddress, which would select the node again. The settings, player statistics and hero chart
// need no more than showView.
void VantorDlg::onNodeSelected(uint32_t kind, const QString& key) {
  showView(kind == kKindReplay ? kKindReplay : kind);
  if (kind == kKindScreenshot) screenshot_->analyseScreenshot();
  if (kind == kKindFolder) {
    pathBar_->setText(key);
    fillFolderList(key.toStdString());
  } else if (kind == kKindReplay) {
    pathBar_->setText(key);
    openReplay(key.toStdString());
  }
}

void VantorDlg::forgetTreeNode() {
  tree_->setCurrentItem(nullptr);
  tree_->clearSelection();
}

// Turns text into a view in this order: trim, strip quotes, player search, then a path made
// absolute and normal. A path that does not exist counts as a file, so openReplay reports it as
// not found.
void VantorDlg::openAddress(const QString& text) {
  QString address = text.trimmed();
  // A lone quote mark both starts and ends with a quote, so the length test is needed before two
  // characters are cut off.
  if (address.size() >= 2 && address.startsWith('"') && address.endsWith('"'))
    address = address.mid(1, address.size() - 2);
  if (address.isEmpty()) return;
  if (address.startsWith("Player:")) {
    forgetTreeNode();
    showView(kKindPlayerStats);
    // 7 is the length of "Player:"; the rest of the text is the name.
    playerStats_->showPlayerGames(address.mid(7).toStdU16String());
    return;
  }
  // Lets a path typed with backslashes split into folders on every system: "sub\a.w3g" becomes
  // "sub/a.w3g".
  address.replace('\\', '/');
  fs::path path = address.toStdString();
  if (path.is_relative()) {
    // A relative path starts from the folder on display, or from the folder just searched. In any
    // other view it starts from the replay folder of the settings.
    fs::path base = (kind_ == kKindFolder || kind_ == kKindSearchResults) && !currentFolder_.empty()
                        ? currentFolder_
                        : fs::path(context_.settings.replayPath);
    path = base / path;
  }
  path = path.lexically_normal();
  std::error_code ec;
  bool isFolder = fs::is_directory(path, ec);
  QString key = ToQString(path);
  // The tree is asked by text, so the form must be fixed: a folder ends with a slash and a file
  // does not. The folder "/games/old" is looked up as "/games/old/".
  if (isFolder && !key.endsWith('/')) key += '/';
  if (!isFolder && key.endsWith('/')) key.chop(1);
  pathBar_->setText(key);
  // When the tree has the node, its selection leads to onNodeSelected, which loads the content.
  // Going on here would load it a second time.
  if (tree_->selectKey(key)) return;
  forgetTreeNode();  // the node of what was shown before no longer says what is shown
  if (isFolder) {
    showView(kKindFolder);
    pathBar_->setText(key);
    fillFolderList(path);
    return;
  }
  openReplay(path);
}

// Loads one replay into opener_, report_ and shown_ and hands it to the pages. Returns false with
// the reason on the game info page when the file is missing or cannot be parsed.
bool VantorDlg::openReplay(const fs::path& path) {
  showView(kKindReplay);
  std::error_code ec;
  // The old game is dropped before anything can fail, so after a failure no page shows it and the
  // callbacks that test hasReplay_ or shown_ treat the window as empty.
  hasReplay_ = false;
  shown_.reset();
  for (ReplayPage* page : pages_) page->showGame(nullptr);
  if (!fs::is_regular_file(path, ec)) {
    gameInfo_->showFailure(kFileNotFound);
    return false;
  }
  // The analysis and the load as the settings say now (they may have changed in the settings
  // view); "Always perform the selected action" in the "No data" question changes the settings.
  context_.analysis->config() = context_.analysisConfig();
  opener_.setAnalysis(context_.analysis.get());
  GameOpenSteps steps;
  steps.summary = context_.store != nullptr;  // the game cache keeps the summary of every replay opened
  OpenedGame opened = context_.app->openGame(opener_, path, steps);
  // Copied back before the result is tested, so an answer given during the load is kept even when
  // the replay then fails.
  context_.settings.dataMode = context_.analysis->config().dataSettings.dataMode;
  context_.settings.dataSave = context_.analysis->config().dataSettings.dataSave;
  if (!opened.ok()) {
    gameInfo_->showFailure(kFailedToParseReplay, QString::fromStdString(opened.error));
    return false;
  }
  replayPath_ = path;
  if (context_.store) {
    // Tiles stand in for the icons of this version that no art was imported for.
    std::shared_ptr<const DotaData> newest = NewestDotaData(context_);
    // Done before the pages get the game, so the tiles are in place by the time they draw its
    // icons.
    AddDrawnTiles(context_.icons, opener_.tables(), *context_.store->common(), newest.get());
    GameCache& cache = context_.gameCache;
    // The game key is not part of the summary, so it is added to the entry just stored, which is
    // found by its path and file time.
    const CacheEntry& entry = cache.entry(cache.store(opened.summary, path));
    cache.setGameKey(entry.path, entry.fileTime, opened.gameKey);
  }
  hasReplay_ = true;
  // The set must be right before a tab is chosen, since setTabSet takes all tabs out and adds them
  // anew.
  setTabSet(opener_.replay().isDota);
  tabs_->setCurrentIndex(0);
  // opened is a local, so the report moves into a member that outlives this call. It has to be in
  // place before shown_ is built from it.
  report_ = std::make_unique<GameReport>(std::move(*opened.report));
  shown_ = std::make_unique<ShownGame>(ShownGame{opener_.replay(), *report_, path, context_});
  for (ReplayPage* page : pages_) page->showGame(shown_.get());
  setWindowTitle(QString("Vantor - %1").arg(QString::fromStdString(path.filename().string())));
  return true;
}

// Reads the settings anew on each call, so a caller that changes one must store it first.
void VantorDlg::rebuildTree() {
  tree_->rebuild(context_.settings.replayPath, context_.settings.byDate, context_.settings.maxFiles);
}

// Reads the summaries of the replays under the current folder into the cache, then matches the
// criteria against the cache. currentFolder_ stays as it was, so copying and relative paths still
// refer to the searched folder.
void VantorDlg::searchFolder(const SearchCriteria& criteria) {
  const fs::path folder = currentFolder_;
  std::vector<fs::path> files = CollectReplayFiles({folder});
  GameCache& cache = LoadedGameCache(context_);
  // Without a data store no summary can be read, and the search covers only what the cache holds
  // already.
  if (context_.store) {
    SummaryReaderFactory readers = SummaryReaders(context_);
    runJob("Searching replays", [&](JobProgress& progress) {
      progress.total = files.size();
      CacheBuildOptions options;
      options.stop = &progress.stop;
      options.progress = [&](const CacheBuildProgress& built) { progress.done = built.done; };
      BuildCache(cache, files, readers, options);
    });
    SaveGameCache(context_);
  }
  // The result of runJob is not tested: after a stopped job the search goes on with the entries
  // the cache has by then.
  std::vector<fs::path> found = MatchingReplays(cache, files, criteria, PlayerAliases(context_.settings.playerAliases));
  showView(kKindSearchResults);
  forgetTreeNode();
  pathBar_->setText(kSearchResultsAddress);
  list_->showSearchResults(folder, found, context_.settings.showDetails, context_.settings.selColumns);
}

BatchCopyReport VantorDlg::batchCopy(const std::vector<fs::path>& files, const std::string& pattern,
                                     const fs::path& base) {
  GameCache& cache = LoadedGameCache(context_);
  BatchCopyReport report;
  // The factory is called at once because a batch copy needs a single reader. Without a data store
  // the reader is null and the copy still runs.
  std::unique_ptr<ReplaySummaryReader> reader = context_.store ? SummaryReaders(context_)() : nullptr;
  runJob("Batch copy", [&](JobProgress& progress) {
    progress.total = files.size();
    BatchCopyOptions options;
    options.pattern = pattern;
    options.base = base;
    options.replayFolder = context_.settings.replayPath;
    options.stop = &progress.stop;
    options.progress = [&](size_t done, const fs::path& from, const fs::path& to) {
      progress.done = done;
      progress.setText("From: " + from.string() + "\nTo: " + to.string());
    };
    // The task writes to locals of this function by reference, so the job has to be over when
    // runJob returns. The same holds for the other tasks in this file.
    report = BatchCopy(cache, reader.get(), files, options);
  });
  SaveGameCache(context_);
  return report;
}

CacheBuildReport VantorDlg::cacheAllReplays() {
  std::vector<fs::path> files = CollectReplayFiles({fs::path(context_.settings.replayPath)});
  GameCache& cache = LoadedGameCache(context_);
  CacheBuildReport report;
  // Set before the early return, so without a data store the report still gives the number of
  // replays found, with its other values at their defaults.
  report.total = files.size();
  if (!context_.store) return report;
  SummaryReaderFactory readers = SummaryReaders(context_);
  runJob("Caching replays", [&](JobProgress& progress) {
    progress.total = files.size();
    CacheBuildOptions options;
    options.stop = &progress.stop;
    options.progress = [&](const CacheBuildProgress& built) { progress.done = built.done; };
    report = BuildCache(cache, files, readers, options);
  });
  SaveGameCache(context_);
  return report;
}

// Runs a task behind a progress window with the new-replay timer stopped. A tick during the job
// would run checkNewReplay, which uses the same game cache and may open another replay. The timer
// restarts only if it was running before.
bool VantorDlg::runJob(const QString& title, const std::function<void(JobProgress&)>& task) {
  const bool watching = watcher_.isActive();
  watcher_.stop();
  bool finished = RunLibraryJob(this, title, task);
  if (watching) watcher_.start();
  return finished;
}

void VantorDlg::fillFolderList(const fs::path& folder) {
  fs::path normal = folder.lexically_normal();
  // A trailing slash leaves the path without a file name, so "/games/old/" becomes "/games/old".
  // The root "/" has no file name either, but is kept whole.
  if (normal.has_filename() == false && normal != normal.root_path()) normal = normal.parent_path();
  currentFolder_ = normal;
  list_->fill(currentFolder_, context_.settings.showDetails, context_.settings.selColumns);
}

// The first call builds the watcher, later ones only point it at the folder now in the settings.
// The reader is a member because the watcher gets a plain pointer to it; without a data store that
// pointer is null.
void VantorDlg::takeWatcherBaseline() {
  const fs::path folder = context_.settings.replayPath;
  if (!newReplays_) {
    if (context_.store) watchReader_ = SummaryReaders(context_, MissingData::kOnlyShippedTables)();
    newReplays_ = std::make_unique<NewReplayWatcher>(folder, context_.gameCache, watchReader_.get());
  } else {
    newReplays_->setFolder(folder);
  }
}

void VantorDlg::checkNewReplay() {
  if (!newReplays_) takeWatcherBaseline();
  const SettingsValues& s = context_.settings;
  std::optional<NewReplayCopy> copy;
  // Built again on each tick, so switching automatic copying or changing its pattern counts from
  // the next tick. With it off, the empty value turns copying off in the watcher.
  if (s.autoCopy) copy = NewReplayCopy{fs::path(s.replayPath), s.copyFormat, fs::path(s.replayPath)};
  newReplays_->setCopy(copy);
  std::optional<NewReplay> fresh = newReplays_->poll();
  if (!fresh) return;
  // Only a summary that was read adds something worth writing to the cache file.
  if (fresh->read.ok) SaveGameCache(context_);
  // The tree comes first, so that openAddress can find and select the node of the new file.
  rebuildTree();
  if (s.autoView) {
    QString path = ToQString(fresh->file);
    pathBar_->setText(path);
    openAddress(path);
  }
  // The icon is visible only while the window is minimized to the tray, so no message appears when
  // the user can see the window itself.
  if (tray_->isVisible() && (s.autoView || s.autoCopy)) {
    // The game name is known only if the replay was opened just now without failure. After copying
    // alone the message has a title and no text. It is shown for 10000 ms, ten seconds.
    QString name = s.autoView && hasReplay_ ? QString::fromUtf8(opener_.replay().gameName.c_str()) : QString();
    tray_->showMessage("New replay", name, QSystemTrayIcon::Information, 10000);
  }
}

void VantorDlg::browse() {
  QString file = QFileDialog::getOpenFileName(this, QString(), pathBar_->text(),
                                              "Warcraft III Replay Files (*.w3g);;All Files (*)");
  // Cancelling gives an empty name, and the view and path bar stay as they are.
  if (file.isEmpty()) return;
  pathBar_->setText(file);
  openAddress(file);
}

void VantorDlg::restorePlacement() {
  const SettingsValues& s = context_.settings;
  QRect rect = geometry();
  // All four values must be there. If one is missing, the saved ones are ignored and the window
  // gets 1100 by 720 at its present position.
  if (!s.wndX || !s.wndY || !s.wndWidth || !s.wndHeight)
    rect.setSize(QSize(1100, 720));
  else
    rect = QRect(*s.wndX, *s.wndY, *s.wndWidth, *s.wndHeight);
  // Enlarges each side to the minimum where needed: a saved width of 300 with a minimum of 900
  // gives 900.
  rect.setSize(rect.size().expandedTo(minimumSize()));
  setGeometry(rect);
  // 3 is what storePlacement writes for a maximized window. The rectangle is set first, so it
  // remains the size to return to.
  if (s.wndShow == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

// Copies the placement into the settings in memory; it does not write the config file. It runs on
// moves, resizes and state changes, so the settings follow the window.
void VantorDlg::storePlacement() {
  if (!layoutReady_) return;
  SettingsValues& s = context_.settings;
  Qt::WindowStates state = windowState();
  if (state & Qt::WindowMinimized) return;  // a minimized window never comes back minimized
  s.wndShow = (state & Qt::WindowMaximized) ? 3 : 5;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;  // the normal placement stays
  QRect rect = geometry();
  s.wndX = rect.x();
  s.wndY = rect.y();
  s.wndWidth = rect.width();
  s.wndHeight = rect.height();
}

void VantorDlg::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // Without the setting or a system tray, minimizing is left to the window manager: hiding the
  // window would leave no icon to bring it back.
  if ((windowState() & Qt::WindowMinimized) && context_.settings.useTray && QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_->setToolTip(windowTitle());
    tray_->show();
    // The zero timer hides the window after this event has been handled, and not in the middle of
    // its own state change.
    QTimer::singleShot(0, this, [this] { hide(); });
  } else if (!(windowState() & Qt::WindowMinimized)) {
    // Reached when the window is restored or maximized. The placement is stored here too, because
    // wndShow must follow the new state.
    tray_->hide();
    storePlacement();
  }
}

void VantorDlg::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  storePlacement();
}

void VantorDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  storePlacement();
}

void VantorDlg::dragEnterEvent(QDragEnterEvent* event) {
  // Qt sends a drop only to a widget that accepted the drag, so drags without URLs never reach
  // dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void VantorDlg::dropEvent(QDropEvent* event) {
  std::vector<fs::path> paths = FolderList::PathsFromMime(event->mimeData());
  // A drop without usable paths is left unaccepted. Of several paths only the first is opened.
  if (paths.empty()) return;
  event->acceptProposedAction();
  pathBar_->setText(ToQString(paths.front()));
  openAddress(ToQString(paths.front()));
}

void VantorDlg::showAbout() {
  QDialog dialog(this);
  dialog.setWindowTitle("About Vantor");
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(windowIcon().pixmap(32, 32));
  row->addWidget(icon);
  row->addWidget(new QLabel("Vantor Version 2.09"), 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  // A button with ActionRole does not emit accepted, so "Website" leaves the dialog open and "Ok"
  // closes it.
  QPushButton* website = buttons->addButton("Website", QDialogButtonBox::ActionRole);
  connect(website, &QPushButton::clicked,
          [] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(kProgramWebPage.data(), kProgramWebPage.size()))); });
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.exec();
}

}  // namespace vantor
