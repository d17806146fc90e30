#pragma once
// The experience timeline: every player's experience over the game.

#include "views/replay_page.h"

namespace vantor {

class PlayerExpDlg : public ReplayPage {
 public:
  explicit PlayerExpDlg(QWidget* parent = nullptr) : ReplayPage("Exp timeline", parent) {}
};

}  // namespace vantor
