#pragma once
// The extended presentation page: reports from templates.

#include "views/replay_page.h"

namespace vantor {

class NewPresentDlg : public ReplayPage {
 public:
  explicit NewPresentDlg(QWidget* parent = nullptr) : ReplayPage("ExtPresent", parent) {}
};

}  // namespace vantor
