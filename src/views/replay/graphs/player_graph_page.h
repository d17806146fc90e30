#pragma once
// What the gold and experience pages share: the graph of every DotA player's line in his slot
// colour, a check box per slot in two rows (the Sentinel's above the graph, the Scourge's below)
// with the colour and the hero's icon beside it, "All" and "None" for each row, optionally one
// check box per side for the team's total, and "Save picture". The lines come from the engine's
// game report.

#include <QCheckBox>
#include <QPushButton>
#include <array>
#include <span>

#include "views/widgets/line_graph.h"
#include "views/replay/replay_page.h"

namespace vantor {

struct PlayerReport;
class ColorRect;
class ImageBox;

class PlayerGraphPage : public ReplayPage {
 public:
  static constexpr int kSlots = 10;  // slot s: colour s + 1 below 5, s + 2 from 5 on

  PlayerGraphPage(const QString& title, bool withTotals, QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;

  LineGraph* graph() const { return graph_; }
  QCheckBox* playerBox(int slot) const { return boxes_[static_cast<size_t>(slot)]; }
  // Side 0 "Sentinel total", 1 "Scourge total"; nullptr without totals.
  QCheckBox* totalBox(int side) const { return totals_[static_cast<size_t>(side)]; }
  // Checks or unchecks the five boxes of a side's row ("All", "None").
  void showRow(int side, bool shown);
  bool savePicture(const QString& path) const;

 protected:
  // A player's line.
  virtual GraphSeries playerLine(const PlayerReport& player) const = 0;
  // A side's total line (only pages with totals).
  virtual GraphSeries teamLine(int side) const {
    (void)side;
    return {};
  }
  // The value axis for the players and totals shown.
  virtual void setValueAxis(std::span<const uint8_t> shownPlayers, std::span<const int64_t> shownTotals) = 0;

  const ShownGame* game_ = nullptr;

 private:
  void rescale();

  bool withTotals_;
  LineGraph* graph_;
  std::array<QCheckBox*, kSlots> boxes_{};
  std::array<ColorRect*, kSlots> swatches_{};
  std::array<ImageBox*, kSlots> heroIcons_{};
  std::array<QCheckBox*, 2> totals_{};
  std::array<int, kSlots> slotPlayer_{};  // player id, -1 for an empty slot
  QPushButton* save_;
};

}  // namespace vantor
