#pragma once
// The draft page of a DotA game played in a draft mode: the hero pool, the two captains, and the
// bans and picks in the order the captains made them, each hero with its icon.

#include <QLabel>
#include <QListWidget>

#include "views/replay/page_icons.h"
#include "views/replay/replay_page.h"

namespace vantor {

class DraftDlg : public ReplayPage {
 public:
  explicit DraftDlg(QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;

  QListWidget* pool() const { return pool_; }
  QWidget* panes() const { return panes_; }
  QListWidget* bans() const { return bans_; }
  QListWidget* picks() const { return picks_; }
  QLabel* captain(int side) const { return captains_[side]; }

 private:
  PageIcons icons_;
  QWidget* panes_;  // the lists and captions, shown only for a game with a draft
  QListWidget* pool_;
  QListWidget* bans_;
  QListWidget* picks_;
  QLabel* captains_[2];
};

}  // namespace vantor
