/*
 * Shows one folder of replays, or search results below it, and lets the user open, copy, drag,
 * delete and rename the entries. Both kinds of listing run through startFilling, addRow and
 * finishFilling, with filling_ set in between so that signals raised by the list's own changes are
 * ignored. The file name in kNameRole, joined to folder_, gives the path that opening, copying,
 * dragging and deleting work on; the label in column 0 is what the user sees and edits. Paste,
 * delete and drop report their failures through prompts_ and end in changed(), which refreshes the
 * rows and calls onFilesChanged.
 */
#include "views/library/folder_list.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

#include "app/library/browser/natural_order.h"
#include "views/library/library_tree.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

constexpr int kNameRole = Qt::UserRole + 3;        // the entry's file name
constexpr int kSortRole = Qt::UserRole + 4;        // a column's value for sorting
constexpr int kHasSummaryRole = Qt::UserRole + 5;  // a replay row shows its cached summary

// Rows sort as the folder listing does: "[Up One Level]" first, folders before replays, names
// in natural order; sizes and times by value.
class ListRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Qt swaps the two rows for a descending sort, so the fixed groups compare against the direction
  // to stay on top. Descending, a replay row tested against "[Up One Level]" gives false == false,
  // so true, and the swapped result puts the up row first.
  bool operator<(const QTreeWidgetItem& other) const override {
    QTreeWidget* list = treeWidget();
    bool ascending = !list || list->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    uint32_t kind = data(0, kKindRole).toUInt(), otherKind = other.data(0, kKindRole).toUInt();
    if (kind == kKindUp || otherKind == kKindUp) return (kind == kKindUp) == ascending;
    if ((kind == kKindFolder) != (otherKind == kKindFolder)) return (kind == kKindFolder) == ascending;
    int column = list ? list->sortColumn() : 0;
    QVariant a = data(column, kSortRole), b = other.data(column, kSortRole);
    // Numbers decide only when both rows have one and they differ; equal values fall through to
    // the column's text and then to the file name, which keeps the order definite.
    if (column > 0 && a.isValid() && b.isValid() && a != b) return a.toLongLong() < b.toLongLong();
    if (column > 0 && text(column) != other.text(column))
      return NaturalCompare(text(column).toStdString(), other.text(column).toStdString()) < 0;
    return NaturalCompare(data(0, kNameRole).toString().toStdString(),
                          other.data(0, kNameRole).toString().toStdString()) < 0;
  }
};

}  // namespace

bool DialogPrompts::confirmDelete(const QStringList& names) {
  QString question = names.size() == 1
                         ? QString("Are you sure you want to permanently delete \"%1\"?").arg(names[0])
                         : QString("Are you sure you want to permanently delete these %1 items?").arg(names.size());
  // No is the default button, so pressing Enter at once deletes nothing.
  return QMessageBox::question(parent_, "Confirm Delete", question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void DialogPrompts::showError(const QString& text) { QMessageBox::critical(parent_, "Error", text); }

FolderList::FolderList(ReplayLibrary& library, const ListIcons* icons, QWidget* parent)
    : QTreeWidget(parent),
      library_(library),
      delegate_(icons),
      dialogPrompts_(this),
      prompts_(&dialogPrompts_),
      folderIcon_(QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon)),
      upIcon_(QApplication::style()->standardIcon(QStyle::SP_FileDialogToParent)),
      replayIcon_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {
  // The view does not take ownership of its delegate, which is a member here.
  setItemDelegate(&delegate_);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  // Double clicks are left out of the edit triggers, so they open a row instead of editing its
  // name.
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setSortingEnabled(true);
  header()->setSectionsMovable(true);
  header()->setStretchLastSection(false);
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
  sortByColumn(0, Qt::AscendingOrder);
  connect(header(), &QHeaderView::customContextMenuRequested, [this](const QPoint& p) { showColumnChooser(p); });
  connect(this, &QTreeWidget::itemActivated, [this](QTreeWidgetItem*, int) { openSelected(); });
  // itemChanged comes for changes made by code as well as by the user. It counts as a rename only
  // outside a fill, in column 0, and for the row that renameSelected or newFolder put into
  // renaming_.
  connect(this, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int column) {
    if (!filling_ && column == 0 && item == renaming_) finishRename(item);
  });
  connect(this, &QTreeWidget::itemSelectionChanged, [this] {
    if (!onStatus || filling_) return;
    int n = static_cast<int>(selectedItems().size());
    // An emptied selection leaves the last status text standing.
    if (n > 0) onStatus(QString("%1 selected").arg(n));
  });
}

QTreeWidgetItem* FolderList::addRow(const QString& label, uint32_t kind, const std::string& name) {
  // The constructor appends the row to the tree, which then owns it.
  auto* row = new ListRow(this);
  row->setText(0, label);
  row->setData(0, kKindRole, kind);
  row->setData(0, kNameRole, QString::fromStdString(name));
  row->setData(0, kRowValueRole, 0u);
  row->setIcon(0, kind == kKindFolder ? folderIcon_ : kind == kKindUp ? upIcon_ : replayIcon_);
  // Rows are not editable by default, so "[Up One Level]" never opens an editor.
  if (kind != kKindUp) row->setFlags(row->flags() | Qt::ItemIsEditable);
  return row;
}

// Labels of replays drop the extension while kNameRole keeps it: "game.w3g" shows as "game".
// Folders use the same string for both.
void FolderList::fill(const fs::path& folder, bool showDetails, int selColumns) {
  startFilling(folder, showDetails, selColumns);
  FolderContents listing = library_.listFolder(folder);
  if (listing.hasParent) addRow("[Up One Level]", kKindUp, "..");
  int folders = 0, replays = 0;
  for (const LibraryEntry& entry : listing.entries) {
    if (entry.isFolder) {
      addRow(QString::fromStdString(entry.name), kKindFolder, entry.name);
      ++folders;
      continue;
    }
    ++replays;
    addReplayRow(QString::fromStdString(fs::path(entry.name).stem().string()), entry.name);
  }
  finishFilling();
  if (onStatus) onStatus(QString("%1 folders, %2 replays").arg(folders).arg(replays));
}

void FolderList::showSearchResults(const fs::path& folder, const std::vector<fs::path>& found, bool showDetails,
                                   int selColumns) {
  startFilling(folder, showDetails, selColumns);
  for (const fs::path& path : found) {
    fs::path relative = path.lexically_relative(folder);
    // An empty relative path means that none could be formed, and a leading ".." means the replay
    // lies outside the folder. Otherwise, with folder /r, the result /r/cup/a.w3g gets the label
    // "cup/a" and the name "cup/a.w3g", so folder_ joined to the name still finds the file.
    if (relative.empty() || *relative.begin() == "..") continue;
    addReplayRow(QString::fromStdString((relative.parent_path() / relative.stem()).string()), relative.string());
  }
  finishFilling();
  // Counts the rows rather than found, since results outside the folder were skipped.
  if (onStatus) onStatus(QString("%1 replays found").arg(topLevelItemCount()));
}

// Must run before any row is added: addReplayRow reads folder_, columns_ and selColumns_ as set
// here.
void FolderList::startFilling(const fs::path& folder, bool showDetails, int selColumns) {
  filling_ = true;
  // clear() below deletes the rows, so a pointer to a row being renamed would dangle.
  renaming_ = nullptr;
  folder_ = folder;
  showDetails_ = showDetails;
  selColumns_ = selColumns;
  // With sorting on, rows could move while their cells are still being written.
  setSortingEnabled(false);
  clear();
  QStringList titles{"Name"};
  // Entry i of columns_ is shown in tree column i + 1, because column 0 is the name. The entries
  // point into DetailColumns(), so that table has to outlive them.
  columns_.clear();
  if (showDetails) {
    for (const DetailColumn& column : DetailColumns()) {
      if (selColumns & column.bit) {
        titles << column.title;
        columns_.push_back(&column);
      }
    }
  }
  setColumnCount(static_cast<int>(titles.size()));
  setHeaderLabels(titles);
  setHeaderHidden(!showDetails);
  for (size_t i = 0; i < columns_.size(); ++i) {
    headerItem()->setTextAlignment(static_cast<int>(i + 1), columns_[i]->rightAligned
                                                                ? Qt::AlignRight | Qt::AlignVCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void FolderList::addReplayRow(const QString& label, const std::string& name) {
  QTreeWidgetItem* row = addRow(label, kKindReplay, name);
  const std::vector<const DetailColumn*>& columns = columns_;
  // Without detail columns the file's facts are not needed, and the library is not asked for them.
  if (columns.empty()) return;
  const ReplayFileFacts facts = library_.fileFacts(folder_ / name);
  for (size_t i = 0; i < columns.size(); ++i) {
    const int c = static_cast<int>(i + 1);
    // Cached columns stay blank here; showCachedColumns writes them below when the library has the
    // summary.
    if (!columns[i]->fromCache) row->setText(c, QString::fromStdString(columns[i]->text(facts, {})));
    if (columns[i]->sortValue) row->setData(c, kSortRole, static_cast<qlonglong>(columns[i]->sortValue(facts)));
    row->setTextAlignment(
        c, columns[i]->rightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  }
  // False in the role marks a row whose summary was not there yet; showArrivedColumns tries such
  // rows again.
  if (selColumns_ & CachedColumnBits()) row->setData(0, kHasSummaryRole, showCachedColumns(row));
}

void FolderList::finishFilling() {
  // Switching sorting on also sorts the finished rows by the header's current column and
  // direction.
  setSortingEnabled(true);
  for (int c = 0; c < columnCount(); ++c) resizeColumnToContents(c);
  filling_ = false;
}

// Writes the columns that come from the cached summary and leaves the row untouched, returning
// false, when there is none. The other columns were filled by addReplayRow, so only the path goes
// into the facts here.
bool FolderList::showCachedColumns(QTreeWidgetItem* row) {
  const fs::path replay = folder_ / row->data(0, kNameRole).toString().toStdString();
  std::optional<CachedColumns> cached = library_.cachedColumns(replay);
  if (!cached) return false;
  const ReplayFileFacts file{replay};
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i]->fromCache)
      row->setText(static_cast<int>(i + 1), QString::fromStdString(columns_[i]->text(file, *cached)));
  }
  return true;
}

// Can be called repeatedly as summaries arrive: rows already marked with kHasSummaryRole are
// skipped, and nothing happens during a fill or when no cached column is shown.
void FolderList::showArrivedColumns() {
  if (filling_ || !(showDetails_ && (selColumns_ & CachedColumnBits()))) return;
  bool shown = false;
  const bool sorting = isSortingEnabled();
  setSortingEnabled(false);  // rows must not move while they are walked
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = topLevelItem(i);
    if (row->data(0, kKindRole).toUInt() != kKindReplay || row->data(0, kHasSummaryRole).toBool()) continue;
    if (showCachedColumns(row)) {
      row->setData(0, kHasSummaryRole, true);
      shown = true;
    }
  }
  // If sorting was on, this sorts again with the new texts.
  setSortingEnabled(sorting);
  if (shown)
    for (int c = 1; c < columnCount(); ++c) resizeColumnToContents(c);
}

std::vector<fs::path> FolderList::selectedPaths() const {
  std::vector<fs::path> paths;
  for (QTreeWidgetItem* item : selectedItems()) {
    // The up row's name is "..", so joining it would give the parent folder. Copy, delete and drag
    // take their paths from here and therefore cannot touch it.
    if (item->data(0, kKindRole).toUInt() == kKindUp) continue;
    paths.push_back(folder_ / item->data(0, kNameRole).toString().toStdString());
  }
  return paths;
}

// Prefers the current row if it is selected, else the first selected one. The string tells onOpen
// the kind: "../" for the parent, a trailing slash as in "/r/cup/" for a folder, and a plain path
// for a replay. The row is not used after onOpen, which may refill the list.
void FolderList::openSelected() {
  QList<QTreeWidgetItem*> items = selectedItems();
  QTreeWidgetItem* item =
      currentItem() && currentItem()->isSelected() ? currentItem() : (items.isEmpty() ? nullptr : items[0]);
  if (!item || !onOpen) return;
  uint32_t kind = item->data(0, kKindRole).toUInt();
  if (kind == kKindUp) {
    onOpen("../");
    return;
  }
  QString path = QString::fromStdString((folder_ / item->data(0, kNameRole).toString().toStdString()).string());
  if (kind == kKindFolder) path += '/';
  onOpen(path);
}

// The caller owns the result until it passes it to the clipboard or a QDrag, which take it over.
QMimeData* FolderList::MimeFromPaths(const std::vector<fs::path>& paths) {
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  for (const fs::path& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path.string()));
  mime->setUrls(urls);  // text/uri-list, as file managers exchange files
  return mime;
}

std::vector<fs::path> FolderList::PathsFromMime(const QMimeData* mime) {
  std::vector<fs::path> paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    // Links that are not local files are dropped, so the result can be empty although the data has
    // URLs.
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

void FolderList::copySelected() {
  std::vector<fs::path> paths = selectedPaths();
  if (!paths.empty()) QApplication::clipboard()->setMimeData(MimeFromPaths(paths));
}

void FolderList::paste() {
  std::vector<fs::path> paths = PathsFromMime(QApplication::clipboard()->mimeData());
  if (paths.empty()) return;
  reportFailures(CopyInto(paths, folder_, false));
  // Also runs after failures, since some of the files may have been copied.
  changed();
}

void FolderList::deleteSelected() {
  std::vector<fs::path> paths = selectedPaths();
  if (paths.empty()) return;
  QStringList names;
  for (const fs::path& path : paths) names << QString::fromStdString(path.filename().string());
  if (!prompts_->confirmDelete(names)) return;
  reportFailures(DeletePaths(paths));
  changed();
}

void FolderList::renameSelected() {
  QTreeWidgetItem* item = currentItem();
  if (!item || !item->isSelected() || item->data(0, kKindRole).toUInt() == kKindUp) return;
  // Set before the editor opens, because the itemChanged handler ignores edits of any other row.
  renaming_ = item;
  editItem(item, 0);
}

// Compares the edited label with the one made from kNameRole, and renames on disk if they differ.
// For "a.w3g" edited to "b", RenameEntry gets "a" and "b", and the stored name becomes "b.w3g". On
// failure the old label is put back.
void FolderList::finishRename(QTreeWidgetItem* item) {
  renaming_ = nullptr;
  bool isReplay = item->data(0, kKindRole).toUInt() == kKindReplay;
  std::string oldName = item->data(0, kNameRole).toString().toStdString();
  std::string oldLabel = isReplay ? fs::path(oldName).stem().string() : oldName;
  std::string newLabel = item->text(0).toStdString();
  if (newLabel == oldLabel) return;
  RenameResult result = RenameEntry(folder_, oldLabel, newLabel, isReplay);
  if (result == RenameResult::kDone) {
    // setData raises itemChanged as well; filling_ keeps that from being taken for another edit.
    filling_ = true;
    item->setData(0, kNameRole, QString::fromStdString(isReplay ? newLabel + ".w3g" : newLabel));
    filling_ = false;
    if (onFilesChanged) onFilesChanged();
    return;
  }
  filling_ = true;
  item->setText(0, QString::fromStdString(oldLabel));
  filling_ = false;
  prompts_->showError(RenameFailureText(result));
  // The entry is gone from the disk, so the whole listing is out of date and not just this label.
  if (result == RenameResult::kNotFound) changed();
}

void FolderList::newFolder() {
  std::string name = CreateNewFolder(folder_);
  if (name.empty()) {
    prompts_->showError("Failed to create the folder.");
    return;
  }
  if (onFilesChanged) onFilesChanged();
  refresh();
  // The new row is looked up by name, since sorting decides its place. Its editor opens at once,
  // and the typed name then goes through finishRename like any other.
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (item->data(0, kNameRole).toString().toStdString() == name) {
      setCurrentItem(item);
      renaming_ = item;
      editItem(item, 0);
      break;
    }
  }
}

// Gathers the failures into one message with a "path: reason" line for each, and shows nothing
// when there are none.
void FolderList::reportFailures(const std::vector<FileFailure>& failures) {
  if (failures.empty()) return;
  QString text;
  for (const FileFailure& failure : failures) {
    text +=
        QString("%1: %2\n").arg(QString::fromStdString(failure.path.string()), QString::fromStdString(failure.reason));
  }
  prompts_->showError(text.trimmed());
}

void FolderList::changed() {
  refresh();
  if (onFilesChanged) onFilesChanged();
}

void FolderList::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QList<QTreeWidgetItem*> items = selectedItems();
  bool any = !selectedPaths().empty();
  bool single = items.size() == 1;
  // selectedPaths leaves out the up row. With just that row selected, single and onlyUp are true
  // and any is false: Open is enabled while Copy, Rename and Delete are greyed.
  bool onlyUp = !items.isEmpty() && !any;
  QAction* open = menu.addAction("Open", [this] { openSelected(); });
  QFont bold = open->font();
  bold.setBold(true);
  open->setFont(bold);
  open->setEnabled(single);
  QAction* backup = menu.addAction("Backup", [this] {
    if (onBackup) onBackup();
  });
  backup->setEnabled(static_cast<bool>(onBackup));
  menu.addSeparator();
  menu.addAction("Copy", [this] { copySelected(); })->setEnabled(any);
  menu.addAction("Paste", [this] { paste(); })
      ->setEnabled(!PathsFromMime(QApplication::clipboard()->mimeData()).empty());
  menu.addSeparator();
  menu.addAction("Rename", [this] { renameSelected(); })->setEnabled(single && !onlyUp);
  menu.addAction("Delete", [this] { deleteSelected(); })->setEnabled(any);
  menu.addSeparator();
  menu.addAction("New Folder", [this] { newFolder(); });
  menu.exec(event->globalPos());
}

void FolderList::keyPressEvent(QKeyEvent* event) {
  // While a name is being edited these keys go to the base class, so Delete cannot reach the files
  // behind the editor.
  if (state() != QAbstractItemView::EditingState) {
    if (event->matches(QKeySequence::Copy)) return copySelected();
    if (event->matches(QKeySequence::Paste)) return paste();
    if (event->key() == Qt::Key_Delete) return deleteSelected();
    if (event->key() == Qt::Key_F2) return renameSelected();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return openSelected();
  }
  QTreeWidget::keyPressEvent(event);
}

void FolderList::showColumnChooser(const QPoint& position) {
  QMenu menu(this);
  for (const DetailColumn& column : DetailColumns()) {
    QAction* action = menu.addAction(column.title);
    action->setCheckable(true);
    // Set before the signal is connected, so the initial tick does not refill the list.
    action->setChecked(selColumns_ & column.bit);
    int bit = column.bit;
    connect(action, &QAction::toggled, [this, bit](bool on) {
      // Sets or clears one bit and keeps the others: with 5 chosen, clearing bit 4 gives 1, and
      // setting it again gives 5.
      int chosen = on ? selColumns_ | bit : selColumns_ & ~bit;
      if (onColumnsChosen) onColumnsChosen(chosen);
      fill(folder_, showDetails_, chosen);
    });
  }
  menu.exec(header()->mapToGlobal(position));
}

void FolderList::startDrag(Qt::DropActions) {
  std::vector<fs::path> paths = selectedPaths();
  if (paths.empty()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(MimeFromPaths(paths));
  // exec returns once the drag is over, so the refresh below sees what the drop did. Copy is the
  // default action.
  Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
  // A move ends with the files gone from here; rows whose files went away are removed.
  (void)result;
  refresh();
}

void FolderList::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FolderList::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  // Moves when the source allows it and Ctrl is not held, else copies. dropEvent repeats this
  // test, so the action shown while dragging is the one carried out.
  bool move = (event->possibleActions() & Qt::MoveAction) && !(event->modifiers() & Qt::ControlModifier);
  event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
  event->accept();
}

// Works on files and not on tree rows: the base class is not called, and changed() brings the rows
// up to date.
void FolderList::dropEvent(QDropEvent* event) {
  std::vector<fs::path> paths = PathsFromMime(event->mimeData());
  if (paths.empty()) return;
  bool move = (event->possibleActions() & Qt::MoveAction) && !(event->modifiers() & Qt::ControlModifier);
  // The drop does the move itself, so the source must not delete anything afterwards.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  reportFailures(CopyInto(paths, folder_, move));
  changed();
}

}  // namespace vantor
