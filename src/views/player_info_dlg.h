#pragma once
// The builds page: one player's hero, skills and items.

#include "views/replay_page.h"

namespace vantor {

class PlayerInfoDlg : public ReplayPage {
 public:
  explicit PlayerInfoDlg(QWidget* parent = nullptr) : ReplayPage("Builds", parent) {}
};

}  // namespace vantor
