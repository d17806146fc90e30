#pragma once
// Screenshot analysis: the players' names read from a lobby picture.

#include "views/replay_page.h"

namespace vantor {

class ScreenshotDlg : public ReplayPage {
 public:
  explicit ScreenshotDlg(QWidget* parent = nullptr) : ReplayPage("Analyze screenshot", parent) {}
};

}  // namespace vantor
