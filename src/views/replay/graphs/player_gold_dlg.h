#pragma once
// The gold timeline: every player's gold over the game (his purchases and the unspent gold the
// map reports at the end), and each side's total.

#include "views/replay/graphs/player_graph_page.h"

namespace vantor {

class PlayerGoldDlg : public PlayerGraphPage {
 public:
  explicit PlayerGoldDlg(QWidget* parent = nullptr) : PlayerGraphPage("Gold timeline", true, parent) {}

 protected:
  GraphSeries playerLine(const PlayerReport& player) const override;
  GraphSeries teamLine(int side) const override;
  void setValueAxis(std::span<const uint8_t> shownPlayers, std::span<const int64_t> shownTotals) override;
};

}  // namespace vantor
