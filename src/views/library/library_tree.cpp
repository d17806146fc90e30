/*
 * Holds the tool nodes and the replay tree in one tree widget, with each item's kind and key
 * stored as item data. A rebuild discards every item, so expansion and selection are carried over
 * by key, not by item pointer. The current item's change, whether from the user or from selectKey,
 * leaves through onNodeSelected, and rebuilding_ mutes that path while items are being replaced.
 */
#include "views/library/library_tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QSet>
#include <QStyle>

namespace vantor {

namespace {

QIcon StyleIcon(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

LibraryTree::LibraryTree(ReplayLibrary& library, QWidget* parent)
    : QTreeWidget(parent),
      library_(library),
      folderIcon_(StyleIcon(QStyle::SP_DirClosedIcon)),
      openFolderIcon_(StyleIcon(QStyle::SP_DirOpenIcon)),
      replayIcon_(StyleIcon(QStyle::SP_FileIcon)) {
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  // Only folder nodes swap icons, so the tool nodes keep theirs. Calls to setExpanded in rebuild
  // emit this signal too, which gives reopened folders the open icon.
  connect(this, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
    if (item->data(0, kKindRole).toUInt() == kKindFolder) item->setIcon(0, openFolderIcon_);
  });
  connect(this, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* item) {
    if (item->data(0, kKindRole).toUInt() == kKindFolder) item->setIcon(0, folderIcon_);
  });
  connect(this, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    // The item is null when nothing is current any more, for instance after the list is emptied.
    if (rebuilding_ || !item) return;
    QString key = item->data(0, kKeyRole).toString();
    // Keys with a leading '|' belong to date groups; they can become current but are not reported.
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
  QSet<QString> expanded;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    // Keys are lowered here and again when looked up, so "Replays" still matches "replays" after a
    // rebuild.
    if ((*it)->isExpanded()) expanded.insert((*it)->data(0, kKeyRole).toString().toLower());
  }
  // The key must be copied before clear(), which deletes the items.
  QString selected = currentItem() ? currentItem()->data(0, kKeyRole).toString() : QString();
  clear();
  addNode(nullptr, "Settings", kKindSettings, "<settings>", StyleIcon(QStyle::SP_FileDialogDetailedView));
  addNode(nullptr, "Analyze screenshot", kKindScreenshot, "[Screenshot]", StyleIcon(QStyle::SP_DesktopIcon));
  addNode(nullptr, "Hero chart", kKindHeroChart, "[Hero chart]", StyleIcon(QStyle::SP_FileDialogInfoView));
  // Zero means that no time was set, and the system clock is used.
  const int64_t now = now_ ? now_ : std::time(nullptr);
  root_ = addNodes(nullptr, byDate ? BuildDateTree(library_, replayPath, maxFiles, now)
                                   : BuildFolderTree(library_, replayPath, maxFiles));
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    if (expanded.contains((*it)->data(0, kKeyRole).toString().toLower())) (*it)->setExpanded(true);
  }
  if (!selected.isEmpty()) {
    // A node that has gone is not selected again. The restored selection is not reported either,
    // since rebuilding_ is still set.
    if (QTreeWidgetItem* item = findKey(selected)) setCurrentItem(item);
  }
  root_->setExpanded(true);
  rebuilding_ = false;
}

QTreeWidgetItem* LibraryTree::addNodes(QTreeWidgetItem* parent, const BrowserNode& node) {
  QTreeWidgetItem* item = addNode(parent, Text(node.label), node.kind, Text(node.key),
                                  node.kind == kKindReplay ? replayIcon_ : folderIcon_);
  // Children are added depth first in the model's order; the item returned is the top one, which
  // rebuild keeps as root_.
  for (const BrowserNode& child : node.children) addNodes(item, child);
  return item;
}

QTreeWidgetItem* LibraryTree::findKey(const QString& key) const {
  for (QTreeWidgetItemIterator it(const_cast<LibraryTree*>(this)); *it; ++it) {
    if ((*it)->data(0, kKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0) return *it;
  }
  return nullptr;
}

bool LibraryTree::selectKey(const QString& key) {
  QTreeWidgetItem* item = findKey(key);
  if (!item) return false;
  // Making the current item current again emits no signal, so the callback is called directly
  // here.
  if (item == currentItem()) {
    if (onNodeSelected) onNodeSelected(item->data(0, kKindRole).toUInt(), item->data(0, kKeyRole).toString());
  } else {
    setCurrentItem(item);
  }
  return true;
}

}  // namespace vantor
