#pragma once
// The library tree: the three tool nodes ("Settings", "Analyze screenshot", "Hero chart") and
// the replay folder, shown as its folders or grouped by the day each replay was saved. Every node
// keeps its kind and its key: a folder's path with a trailing '/', a replay's path, "<settings>",
// "[Screenshot]", "[Hero chart]" or a date group's "|%Y|%m|%d".

#include <QString>
#include <QTreeWidget>
#include <ctime>
#include <functional>
#include <string>

#include "views/library/library_kinds.h"
#include "views/library/replay_library.h"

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
  int fillFolder(QTreeWidgetItem* node, const std::filesystem::path& folder, int maxFiles);
  int fillByDate(const std::filesystem::path& folder, int maxFiles);

  ReplayLibrary& library_;
  QTreeWidgetItem* root_ = nullptr;
  bool rebuilding_ = false;
  int scanned_ = 0;
  std::time_t now_ = 0;
  // The style's icons, made once: a library holds thousands of nodes.
  QIcon folderIcon_, openFolderIcon_, replayIcon_;
};

// The label of the library root for a replay folder: its last folder name with the first letter
// upper-cased, "Replays" for a root folder.
QString LibraryRootLabel(const std::string& replayPath);

}  // namespace vantor
