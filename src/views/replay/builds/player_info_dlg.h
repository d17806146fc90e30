#pragma once
// The builds page of a DotA game: one player at a time, his hero's skill build level by level,
// his item purchases, his ward purchases, the six items of his final inventory, how often he
// killed and was killed by each player of the other side, and his kills and deaths in time
// (a click asks the timeline for that moment).

#include <QLabel>
#include <QTreeWidget>
#include <array>
#include <vector>

#include "views/widgets/color_list.h"
#include "views/replay/page_icons.h"
#include "views/replay/replay_page.h"

namespace vantor {

class PlayerPicker;
struct PlayerReport;

class PlayerInfoDlg : public ReplayPage {
 public:
  explicit PlayerInfoDlg(QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;
  void selectPlayer(int playerId) override;

  PlayerPicker* picker() const { return picker_; }
  QTreeWidget* skills() const { return skills_; }
  QTreeWidget* items() const { return items_; }
  QTreeWidget* kills() const { return kills_; }
  QLabel* wardText() const { return wards_; }
  QLabel* killDetail(int k) const { return killDetails_[static_cast<size_t>(k)]; }

 private:
  void showPlayer(int playerId);
  // The sections of the page for one player (none: the empty page).
  void fillSkills(const PlayerReport& player);
  void fillItems(const PlayerReport& player);
  void showWards(const PlayerReport* player);
  void showKillDetails(const PlayerReport* player);
  void showFinalBuild(const PlayerReport* player);
  void fillKillsAndDeaths(const PlayerReport& player);
  // With "syncSelect": a row picked in one list selects the last row of the other list at or
  // before its time.
  void linkSelection(QTreeWidget* from, QTreeWidget* to);
  QString timeText(GameTime time) const;

  const ShownGame* game_ = nullptr;
  PageIcons icons_;
  ColorList delegate_{&icons_.list()};
  PlayerPicker* picker_;
  QTreeWidget* skills_;
  QTreeWidget* items_;
  QTreeWidget* kills_;
  QLabel* wards_;
  std::array<QLabel*, 5> killIcons_{};
  std::array<QLabel*, 5> killDetails_{};
  QLabel* finalBuild_;
  bool linking_ = false;
};

}  // namespace vantor
