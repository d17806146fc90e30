#pragma once
// The gold timeline: every player's gold over the game.

#include "views/replay_page.h"

namespace vantor {

class PlayerGoldDlg : public ReplayPage {
 public:
  explicit PlayerGoldDlg(QWidget* parent = nullptr) : ReplayPage("Gold timeline", parent) {}
};

}  // namespace vantor
