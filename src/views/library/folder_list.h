#pragma once
// The library list: the current folder's sub-folders and replays with the detail columns
// (detail_columns.h), and the file operations (file_operations.h) on them (open, copy and paste as a file list, rename, delete after asking,
// new folder, drag and drop in and out).

#include <QString>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/library/browser/browser_kinds.h"
#include "app/library/browser/detail_columns.h"
#include "app/library/browser/file_operations.h"
#include "app/library/browser/replay_library.h"
#include "views/widgets/color_list.h"

class QMenu;
class QMimeData;

namespace vantor {

// The questions and messages of the file operations; tests answer them without dialogs.
class FileOperationPrompts {
 public:
  virtual ~FileOperationPrompts() = default;
  virtual bool confirmDelete(const QStringList& names) = 0;
  virtual void showError(const QString& text) = 0;
};

// Message boxes over a parent window.
class DialogPrompts : public FileOperationPrompts {
 public:
  explicit DialogPrompts(QWidget* parent) : parent_(parent) {}
  bool confirmDelete(const QStringList& names) override;
  void showError(const QString& text) override;

 private:
  QWidget* parent_;
};

class FolderList : public QTreeWidget {
 public:
  FolderList(ReplayLibrary& library, const ListIcons* icons, QWidget* parent = nullptr);

  // Shows a folder; it becomes the current folder.
  void fill(const std::filesystem::path& folder, bool showDetails, int selColumns);
  void refresh() { fill(folder_, showDetails_, selColumns_); }
  // Shows the replays a search found under a folder, labelled by their path below it without
  // ".w3g"; the folder becomes the current folder.
  void showSearchResults(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& found,
                         bool showDetails, int selColumns);
  // Shows the cached columns of replay rows whose summaries have come in since (the library's
  // onColumnsAvailable).
  void showArrivedColumns();
  const std::filesystem::path& folder() const { return folder_; }
  void setPrompts(FileOperationPrompts* prompts) { prompts_ = prompts; }

  // The operations of the context menu and the keys.
  void openSelected();
  void copySelected();
  void paste();
  void deleteSelected();
  void renameSelected();
  void newFolder();
  // The selected rows as paths (folders and replays; not "[Up One Level]").
  std::vector<std::filesystem::path> selectedPaths() const;
  // Files from the clipboard or a drop, as local paths.
  static std::vector<std::filesystem::path> PathsFromMime(const QMimeData* mime);
  static QMimeData* MimeFromPaths(const std::vector<std::filesystem::path>& paths);

  // The path bar text to open for an activated row ("..\" style texts are resolved by the window).
  std::function<void(const QString& address)> onOpen;
  // Files changed on disk (the window rebuilds the tree).
  std::function<void()> onFilesChanged;
  // The column chooser changed "selColumns".
  std::function<void(int selColumns)> onColumnsChosen;
  std::function<void(const QString& text)> onStatus;
  // "Backup": the main window copies the selection (or the folder) under the settings' pattern.
  std::function<void()> onBackup;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QTreeWidgetItem* addRow(const QString& label, uint32_t kind, const std::string& name);
  // Clears the list and sets up the columns (columns_).
  void startFilling(const std::filesystem::path& folder, bool showDetails, int selColumns);
  void addReplayRow(const QString& label, const std::string& name);
  void finishFilling();
  // Fills a replay row's cached columns; false when its summary is not in the cache (yet).
  bool showCachedColumns(QTreeWidgetItem* row);
  void showColumnChooser(const QPoint& position);
  void finishRename(QTreeWidgetItem* item);
  void reportFailures(const std::vector<FileFailure>& failures);
  void changed();

  ReplayLibrary& library_;
  ColorList delegate_;
  DialogPrompts dialogPrompts_;
  FileOperationPrompts* prompts_;
  std::filesystem::path folder_;
  bool showDetails_ = false;
  int selColumns_ = 0;
  std::vector<const DetailColumn*> columns_;  // the detail columns shown, from column 1 on
  bool filling_ = false;
  QTreeWidgetItem* renaming_ = nullptr;
  QIcon folderIcon_, upIcon_, replayIcon_;
};

}  // namespace vantor
