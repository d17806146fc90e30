#pragma once
// The game info page: the game's settings, the two sides and their players.

#include <QLabel>

#include "views/replay_page.h"

namespace vantor {

class GameInfoDlg : public ReplayPage {
 public:
  explicit GameInfoDlg(QWidget* parent = nullptr);
  void showReplay(const Replay* replay) override;
  // "Failed to parse replay!" or "File not found!" in place of the game.
  void showFailure(const QString& text);
};

}  // namespace vantor
