#pragma once
// Player statistics across the games of the library.

#include "views/replay_page.h"

namespace vantor {

class PlayerStatsDlg : public ReplayPage {
 public:
  explicit PlayerStatsDlg(QWidget* parent = nullptr) : ReplayPage("Player statistics", parent) {}
};

}  // namespace vantor
