#pragma once
// The presentation page: the fixed report presets.

#include "views/replay_page.h"

namespace vantor {

class PresentDlg : public ReplayPage {
 public:
  explicit PresentDlg(QWidget* parent = nullptr) : ReplayPage("Presentation", parent) {}
};

}  // namespace vantor
