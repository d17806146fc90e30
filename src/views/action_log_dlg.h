#pragma once
// The action log page: every command of the game as a line.

#include "views/replay_page.h"

namespace vantor {

class ActionLogDlg : public ReplayPage {
 public:
  explicit ActionLogDlg(QWidget* parent = nullptr) : ReplayPage("Action Log", parent) {}
};

}  // namespace vantor
