#pragma once
// The taverns as the game shows them: twelve boxes of 4 x 3 hero pictures on black, the
// Sentinel's six above the Scourge's, each picture with its game count in the bottom-right
// corner. A click selects a tavern and a hero cell.

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "analysis/tavern_lists.h"

namespace vantor {

class TavernList : public QWidget {
 public:
  static constexpr int kContentHeight = 1432;
  static constexpr int kBoxLeft = 10;
  static constexpr int kBoxWidth = 128;
  static constexpr int kBoxHeight = 96;
  static constexpr int kCell = 32;
  static constexpr std::array<int, kChartTaverns> kBoxTop = {60,  176, 292, 398,  514,  620,
                                                             766, 872, 988, 1094, 1210, 1316};

  struct Hero {
    QPixmap picture;  // 32 x 32
    int games = 0;
  };

  explicit TavernList(QWidget* parent = nullptr);

  // The heroes of every box, and whether the boxes are taverns 0-11 (the attribute titles apply).
  void setTaverns(std::array<std::vector<Hero>, kChartTaverns> heroes, bool attributeTitles);
  void selectTavern(int tavern);
  int selectedTavern() const { return selected_; }
  // The box hit by a point of the content, with the cell's index in it; -1 outside every box.
  // Boxes of up to twelve heroes.
  static int TavernAt(QPoint point, int* cell);
  // The same for the boxes as they are filled now.
  int tavernAt(QPoint point, int* cell) const;
  // The side of a cell in a box of `count` heroes: kCell for up to twelve (4 x 3), else the
  // largest side at which they all fit in the box (a tavern of a later map may hold 13 or more).
  static int CellSide(size_t count);
  // Where hero j of a box of `count` heroes stands.
  static QRect CellRect(int tavern, size_t count, size_t j);

  // A click: the tavern now selected and the cell clicked in it (-1 outside every box).
  std::function<void(int tavern, int cell)> onPicked;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  QSize sizeHint() const override { return {kBoxLeft * 2 + kBoxWidth, kContentHeight}; }

 private:
  std::array<std::vector<Hero>, kChartTaverns> heroes_;
  bool attributeTitles_ = true;
  int selected_ = 0;
};

}  // namespace vantor
