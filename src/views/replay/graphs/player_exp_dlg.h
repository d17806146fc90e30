#pragma once
// The experience timeline: every player's experience over the game, the value axis labelled
// with hero levels. A line after the player left is dashed.

#include "views/replay/graphs/player_graph_page.h"

namespace vantor {

class PlayerExpDlg : public PlayerGraphPage {
 public:
  explicit PlayerExpDlg(QWidget* parent = nullptr) : PlayerGraphPage("Exp timeline", false, parent) {}

 protected:
  GraphSeries playerLine(const PlayerReport& player) const override;
  void setValueAxis(std::span<const uint8_t> shownPlayers, std::span<const int64_t> shownTotals) override;
};

}  // namespace vantor
