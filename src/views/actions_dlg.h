#pragma once
// The actions page: one player's action statistics.

#include "views/replay_page.h"

namespace vantor {

class ActionsDlg : public ReplayPage {
 public:
  explicit ActionsDlg(QWidget* parent = nullptr) : ReplayPage("Actions", parent) {}
};

}  // namespace vantor
