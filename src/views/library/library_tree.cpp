/*
 * Builds the library's tree, either mirroring the folders on disk or grouping replays by year,
 * month and day, and reports the selected node through onNodeSelected. Each node carries a kind
 * and a text key; keys are what survives a rebuild, since the items themselves are deleted.
 * rebuild() saves the expanded and selected keys, clears, fills and restores them, with
 * rebuilding_ set so that none of this is reported as a selection. Folder labels get their replay
 * count only after the nodes below exist.
 */
#include "views/library/library_tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QSet>
#include <QStyle>

namespace vantor {

namespace fs = std::filesystem;

namespace {

QIcon StyleIcon(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

// Folder keys end in exactly one added slash if there was none, so a key passed to selectKey must
// have it too.
QString FolderKey(const fs::path& folder) {
  QString key = QString::fromStdString(folder.string());
  if (!key.endsWith('/')) key += '/';
  return key;
}

std::string FormatLocal(std::time_t time, const char* format) {
  std::tm local{};
  localtime_r(&time, &local);
  char buffer[128];
  size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, n);
}

// Counts replays at any depth; the group nodes themselves do not count.
int CountReplays(const QTreeWidgetItem* node) {
  int replays = 0;
  for (int i = 0; i < node->childCount(); ++i) {
    const QTreeWidgetItem* child = node->child(i);
    replays += child->data(0, kKindRole).toUInt() == kKindReplay ? 1 : CountReplays(child);
  }
  return replays;
}

QString WithCount(const QString& label, int count) { return QString("%1 (%2)").arg(label).arg(count); }

}  // namespace

// "games/replays//" loses its trailing slashes and becomes "Replays". Only a first letter from a
// to z is raised, and an empty path or "/" falls back to "Replays".
QString LibraryRootLabel(const std::string& replayPath) {
  std::string path = replayPath;
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return "Replays";
  if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return QString::fromStdString(name);
}

LibraryTree::LibraryTree(ReplayLibrary& library, QWidget* parent)
    : QTreeWidget(parent),
      library_(library),
      folderIcon_(StyleIcon(QStyle::SP_DirClosedIcon)),
      openFolderIcon_(StyleIcon(QStyle::SP_DirOpenIcon)),
      replayIcon_(StyleIcon(QStyle::SP_FileIcon)) {
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  connect(this, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
    if (item->data(0, kKindRole).toUInt() == kKindFolder) item->setIcon(0, openFolderIcon_);
  });
  connect(this, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* item) {
    if (item->data(0, kKindRole).toUInt() == kKindFolder) item->setIcon(0, folderIcon_);
  });
  connect(this, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (rebuilding_ || !item) return;
    QString key = item->data(0, kKeyRole).toString();
    // Keys starting with "|" are date groups, which stand for no folder on disk, so selecting one
    // reports nothing.
    if (key.startsWith('|')) return;
    if (onNodeSelected) onNodeSelected(item->data(0, kKindRole).toUInt(), key);
  });
}

QTreeWidgetItem* LibraryTree::addNode(QTreeWidgetItem* parent, const QString& label, uint32_t kind, const QString& key,
                                      const QIcon& icon) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, label);
  item->setData(0, kKindRole, kind);
  item->setData(0, kKeyRole, key);
  item->setIcon(0, icon);
  return item;
}

void LibraryTree::rebuild(const std::string& replayPath, bool byDate, int maxFiles) {
  rebuilding_ = true;
  // Keys are kept in lower case here and looked up the same way below, so a folder whose name
  // changed only in case stays open.
  QSet<QString> expanded;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    if ((*it)->isExpanded()) expanded.insert((*it)->data(0, kKeyRole).toString().toLower());
  }
  QString selected = currentItem() ? currentItem()->data(0, kKeyRole).toString() : QString();
  clear();
  addNode(nullptr, "Settings", kKindSettings, "<settings>", StyleIcon(QStyle::SP_FileDialogDetailedView));
  addNode(nullptr, "Analyze screenshot", kKindScreenshot, "[Screenshot]", StyleIcon(QStyle::SP_DesktopIcon));
  addNode(nullptr, "Hero chart", kKindHeroChart, "[Hero chart]", StyleIcon(QStyle::SP_FileDialogInfoView));
  QString rootLabel = LibraryRootLabel(replayPath);
  root_ = addNode(nullptr, rootLabel, kKindFolder, FolderKey(replayPath), folderIcon_);
  // fillFolder adds to this total through its whole recursion, so it has to start from zero on
  // each rebuild.
  scanned_ = 0;
  int count = byDate ? fillByDate(replayPath, maxFiles) : fillFolder(root_, replayPath, maxFiles);
  root_->setText(0, WithCount(rootLabel, count));
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    if (expanded.contains((*it)->data(0, kKeyRole).toString().toLower())) (*it)->setExpanded(true);
  }
  if (!selected.isEmpty()) {
    if (QTreeWidgetItem* item = findKey(selected)) setCurrentItem(item);
  }
  // The root is opened even if it was collapsed before.
  root_->setExpanded(true);
  rebuilding_ = false;
}

// Adds the folder's entries under node and returns the replays added at any depth, which the
// caller puts in the label.
int LibraryTree::fillFolder(QTreeWidgetItem* node, const fs::path& folder, int maxFiles) {
  FolderContents listing = library_.listFolder(folder);
  scanned_ += listing.entriesRead;
  int replays = 0;
  for (const LibraryEntry& entry : listing.entries) {
    fs::path path = folder / entry.name;
    if (entry.isFolder) {
      QTreeWidgetItem* child = addNode(node, QString(), kKindFolder, FolderKey(path), folderIcon_);
      // The limit is tested before each descent, not within a listing. With maxFiles 100 and 90
      // entries read, a folder of 50 is still listed in full; at 140 further folders get a node
      // with "(0)" but are not opened.
      int below = scanned_ < maxFiles ? fillFolder(child, path, maxFiles) : 0;
      child->setText(0, WithCount(QString::fromStdString(entry.name), below));
      replays += below;
    } else {
      addNode(node, QString::fromStdString(fs::path(entry.name).stem().string()), kKindReplay,
              QString::fromStdString(path.string()), replayIcon_);
      ++replays;
    }
  }
  return replays;
}

// Starts a new group whenever the year, month or day key differs from the previous replay's, so it
// relies on SortByDate putting replays of the same day next to each other.
int LibraryTree::fillByDate(const fs::path& folder, int maxFiles) {
  std::vector<DatedReplay> dated = SortByDate(library_, library_.collectReplays(folder, maxFiles));
  // A non-zero now_ replaces the clock.
  std::time_t now = now_ ? now_ : std::time(nullptr);
  // Days are counted in local time, as the labels show them.
  auto localDay = [](std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    // Adding the zone's offset makes the day change at local midnight: 82800 (23:00 UTC) at an
    // offset of 7200 gives 90000 / 86400 = day 1, not day 0.
    return static_cast<int64_t>(t + local.tm_gmtoff) / 86400;
  };
  int64_t today = localDay(now);
  QTreeWidgetItem *year = nullptr, *month = nullptr, *day = nullptr;
  QString yearKey, monthKey, dayKey;
  std::vector<std::pair<QTreeWidgetItem*, QString>> groups;  // label without count
  QIcon folderIcon = folderIcon_;
  for (const DatedReplay& replay : dated) {
    std::time_t t = static_cast<std::time_t>(replay.modified);
    QString y = QString::fromStdString(FormatLocal(t, "|%Y"));
    QString m = QString::fromStdString(FormatLocal(t, "|%Y|%m"));
    QString d = QString::fromStdString(FormatLocal(t, "|%Y|%m|%d"));
    if (y != yearKey) {
      year = addNode(root_, QString(), kKindFolder, y, folderIcon);
      groups.push_back({year, QString::fromStdString(FormatLocal(t, "%Y"))});
      yearKey = y;
      monthKey.clear();
    }
    if (m != monthKey) {
      month = addNode(year, QString(), kKindFolder, m, folderIcon);
      groups.push_back({month, QString::fromStdString(FormatLocal(t, "%B"))});
      monthKey = m;
      dayKey.clear();
    }
    if (d != dayKey) {
      day = addNode(month, QString(), kKindFolder, d, folderIcon);
      QString date = QString::fromStdString(FormatLocal(t, "%d %b %Y"));
      int64_t number = localDay(t);
      if (number == today)
        date = "Today, " + date;
      else if (number == today - 1)
        date = "Yesterday, " + date;
      groups.push_back({day, date});
      dayKey = d;
    }
    QString label =
        QString::fromStdString(FormatLocal(t, "%H:%M:%S ")) + QString::fromStdString(replay.path.stem().string());
    addNode(day, label, kKindReplay, QString::fromStdString(replay.path.string()), replayIcon_);
  }
  // Counting waits until all replays are in place, as a group is still growing while the loop
  // runs.
  for (auto& [item, label] : groups) item->setText(0, WithCount(label, CountReplays(item)));
  return static_cast<int>(dated.size());
}

// Returns the first match in tree order, ignoring case, or null.
QTreeWidgetItem* LibraryTree::findKey(const QString& key) const {
  for (QTreeWidgetItemIterator it(const_cast<LibraryTree*>(this)); *it; ++it) {
    if ((*it)->data(0, kKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0) return *it;
  }
  return nullptr;
}

bool LibraryTree::selectKey(const QString& key) {
  QTreeWidgetItem* item = findKey(key);
  if (!item) return false;
  if (item == currentItem()) {
    // Setting the current item again would send no currentItemChanged, so the callback is called
    // directly; for another item the signal does it.
    if (onNodeSelected) onNodeSelected(item->data(0, kKindRole).toUInt(), item->data(0, kKeyRole).toString());
  } else {
    setCurrentItem(item);
  }
  return true;
}

}  // namespace vantor
