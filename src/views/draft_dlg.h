#pragma once
// The draft page: picks and bans of a captains' draft.

#include "views/replay_page.h"

namespace vantor {

class DraftDlg : public ReplayPage {
 public:
  explicit DraftDlg(QWidget* parent = nullptr) : ReplayPage("Draft", parent) {}
};

}  // namespace vantor
