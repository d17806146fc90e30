#pragma once
// The library tree: the three tool nodes ("Settings", "Analyze screenshot", "Hero chart") and
// the replay folder as the library's tree model builds it (library_tree_model.h), by folders
// or by date. Every node keeps its kind and its key: the model's keys, "<settings>",
// "[Screenshot]" and "[Hero chart]".

#include <QString>
#include <QTreeWidget>
#include <ctime>
#include <functional>
#include <string>

#include "app/library/browser/browser_kinds.h"
#include "app/library/browser/library_tree_model.h"
#include "app/library/browser/replay_library.h"

namespace vantor {

inline constexpr int kKindRole = Qt::UserRole + 1;
inline constexpr int kKeyRole = Qt::UserRole + 2;

class LibraryTree : public QTreeWidget {
 public:
  LibraryTree(ReplayLibrary& library, QWidget* parent = nullptr);

  // Rebuilds every node, keeping the expanded nodes and the selection.
  void rebuild(const std::string& replayPath, bool byDate, int maxFiles);
  // Selects the node with this key (no regard to case); false when there is none.
  bool selectKey(const QString& key);
  QTreeWidgetItem* findKey(const QString& key) const;
  QTreeWidgetItem* root() const { return root_; }
  // The time the date tree counts "Today" and "Yesterday" from (tests fix it).
  void setNow(std::time_t now) { now_ = now; }

  // A node was selected (not while rebuilding, not for date groups).
  std::function<void(uint32_t kind, const QString& key)> onNodeSelected;

 private:
  QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& label, uint32_t kind, const QString& key,
                           const QIcon& icon);
  QTreeWidgetItem* addNodes(QTreeWidgetItem* parent, const BrowserNode& node);

  ReplayLibrary& library_;
  QTreeWidgetItem* root_ = nullptr;
  bool rebuilding_ = false;
  std::time_t now_ = 0;
  // The style's icons, made once: a library holds thousands of nodes.
  QIcon folderIcon_, openFolderIcon_, replayIcon_;
};

}  // namespace vantor
