#pragma once
// The timeline: the game played back on the minimap.

#include "views/replay_page.h"

namespace vantor {

class TimelineDlg : public ReplayPage {
 public:
  explicit TimelineDlg(QWidget* parent = nullptr) : ReplayPage("Timeline", parent) {}
};

}  // namespace vantor
