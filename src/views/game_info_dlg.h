#pragma once
// The game info page: the game's facts and its players, from the engine's game report.

#include <QLabel>
#include <QTreeWidget>

#include "views/color_list.h"
#include "views/replay_page.h"

namespace vantor {

class GameInfoDlg : public ReplayPage {
 public:
  explicit GameInfoDlg(QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;
  // "Failed to parse replay!" or "File not found!" in place of the game.
  void showFailure(const QString& text);

 private:
  QTreeWidget* players_;
  ColorList delegate_{nullptr};
};

}  // namespace vantor
