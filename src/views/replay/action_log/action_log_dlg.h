#pragma once
// The action log page: every command of the game as a line (time, player, command), read again
// from the replay file when the page is first shown or "Load actions" is pressed. The map's
// objects are named, with their icons, when the replay's map is found under the Warcraft III
// folder. The lines can be searched (by text and player) and copied.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <memory>
#include <optional>

#include "replay/action_text.h"
#include "views/replay/page_icons.h"
#include "views/replay/replay_page.h"

namespace vantor {

class ActionLogMap;
class ActionLogModel;
class ActionLogDelegate;
class FileSource;

class ActionLogDlg : public ReplayPage {
 public:
  explicit ActionLogDlg(QWidget* parent = nullptr);
  ~ActionLogDlg() override;
  void showGame(const ShownGame* game) override;

  // Reads the replay file again and fills the list. False when it could not be read.
  bool loadActions();
  // Searches from the selected line ("Find next", or "Find prev" when backward), selects the line
  // found and returns its row; nothing (and "Nothing found!") when no line matches.
  std::optional<int> find(bool backward);
  // The clipboard text of the selected lines.
  QString copyText() const;
  void copySelection();

  ActionLogModel* model() const { return model_; }
  QTreeView* list() const { return list_; }
  QComboBox* playerBox() const { return players_; }
  QComboBox* searchMode() const { return mode_; }
  QLineEdit* searchText() const { return search_; }
  QCheckBox* rawCodes() const { return raw_; }
  QPushButton* loadButton() const { return load_; }
  QLabel* status() const { return status_; }
  const ActionLog& log() const { return log_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void reset();
  void fillPlayerBox();
  void setSearchEnabled(bool enabled);
  GameTime timeOrigin() const;

  const ShownGame* game_ = nullptr;
  PageIcons icons_;
  ActionLogReader reader_;
  ActionLog log_;
  std::unique_ptr<FileSource> gameFiles_;  // the game's archives under warPath
  std::unique_ptr<ActionLogMap> map_;
  std::unique_ptr<FileSource> layered_;  // the map over the game's archives, for the icons
  bool loaded_ = false;
  ActionLogModel* model_;
  ActionLogDelegate* delegate_;
  QPushButton* load_;
  QCheckBox* raw_;
  QLabel* status_;
  QComboBox* mode_;
  QComboBox* players_;
  QPushButton* findNext_;
  QPushButton* findPrev_;
  QLineEdit* search_;
  QTreeView* list_;
};

}  // namespace vantor
