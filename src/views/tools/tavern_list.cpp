/*
 * Draws a fixed column of twelve hero boxes and turns left clicks into a tavern and cell. Painting
 * and hit testing share one geometry: the box tops come from a constant table, and the cell side
 * is derived from the number of heroes in the box, so a click lands on the picture drawn there.
 * Filling the boxes or changing the selection only stores the state and schedules a repaint; the
 * click handler updates the selection first and then reports it through the callback.
 */
#include "views/tools/tavern_list.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>

#include "core/colors.h"

namespace vantor {

namespace {

QColor ToQColor(Color c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

}  // namespace

TavernList::TavernList(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::StrongFocus);
}

// The selection is kept when the boxes are refilled, and onPicked is not called.
void TavernList::setTaverns(std::array<std::vector<Hero>, kChartTaverns> heroes, bool attributeTitles) {
  heroes_ = std::move(heroes);
  attributeTitles_ = attributeTitles;
  update();
}

void TavernList::selectTavern(int tavern) {
  if (tavern < 0 || tavern >= kChartTaverns) return;
  selected_ = tavern;
  update();
}

// The comparisons are strict, so the box's left and top pixel lines count as outside. On a miss
// the cell is left unwritten.
int TavernList::TavernAt(QPoint point, int* cell) {
  for (int t = 0; t < kChartTaverns; ++t) {
    int top = kBoxTop[static_cast<size_t>(t)];
    if (point.x() > kBoxLeft && point.x() < kBoxLeft + kBoxWidth && point.y() > top && point.y() < top + kBoxHeight) {
      if (cell) *cell = (point.x() - kBoxLeft) / kCell + 4 * ((point.y() - top) / kCell);
      return t;
    }
  }
  return -1;
}

// For 13 heroes, sides 32 down to 26 still give 4 x 3 = 12 cells; 25 gives 5 x 3 = 15 and is
// taken. The side never goes below 8, which gives 16 x 12 = 192 cells.
int TavernList::CellSide(size_t count) {
  int side = kCell;
  while (side > 8 && static_cast<size_t>((kBoxWidth / side) * (kBoxHeight / side)) < count) --side;
  return side;
}

QRect TavernList::CellRect(int tavern, size_t count, size_t j) {
  const int side = CellSide(count);
  const int columns = kBoxWidth / side;
  return QRect(kBoxLeft + static_cast<int>(j % static_cast<size_t>(columns)) * side,
               kBoxTop[static_cast<size_t>(tavern)] + static_cast<int>(j / static_cast<size_t>(columns)) * side, side,
               side);
}

int TavernList::tavernAt(QPoint point, int* cell) const {
  // Only the box is taken from the fixed 4 x 3 grid; the cell is worked out again below with the
  // side for this box's hero count.
  const int tavern = TavernAt(point, nullptr);
  if (tavern < 0 || !cell) return tavern;
  const size_t count = std::max<size_t>(heroes_[static_cast<size_t>(tavern)].size(), 12);
  const int side = CellSide(count);
  const int columns = kBoxWidth / side;
  // With a side of 25 the five columns cover 125 of 128 pixels, so the last three give column 5,
  // which would otherwise count as the next row's first cell. The index may still lie past the
  // last hero.
  const int column = (point.x() - kBoxLeft) / side, row = (point.y() - kBoxTop[static_cast<size_t>(tavern)]) / side;
  *cell = column < columns ? column + columns * row : -1;
  return tavern;
}

void TavernList::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const QColor frame(255, 204, 0);
  for (int t = 0; t < kChartTaverns; ++t) {
    int top = kBoxTop[static_cast<size_t>(t)];
    // The black box painted next covers all but a 3-pixel border of this fill.
    if (t == selected_) painter.fillRect(kBoxLeft - 3, top - 3, kBoxWidth + 6, kBoxHeight + 6, frame);
    painter.fillRect(kBoxLeft, top, kBoxWidth, kBoxHeight, Qt::black);
  }
  // Titles: the side above its first tavern, the attribute above each pair.
  QFont side("Georgia");
  side.setPointSize(14);
  side.setBold(true);
  QFont attribute("Georgia");
  attribute.setPointSize(12);
  attribute.setBold(true);
  static const char* const kAttributes[] = {"Agility", "Strength", "Intelligence"};
  for (int half = 0; half < 2; ++half) {
    int first = half * 6;
    const SideNames& names = SideNamesOf(TavernBoxSide(first));
    painter.setPen(ToQColor(PlayerColor(names.color)));
    int top = kBoxTop[static_cast<size_t>(first)];
    painter.setFont(side);
    painter.drawText(QRect(kBoxLeft, top - 55, kBoxWidth, 25), Qt::AlignCenter, names.name);
    if (!attributeTitles_) continue;
    painter.setFont(attribute);
    for (int pair = 0; pair < 3; ++pair) {
      int pairTop = kBoxTop[static_cast<size_t>(first + 2 * pair)];
      painter.drawText(QRect(kBoxLeft, pairTop - 25, kBoxWidth, 25), Qt::AlignCenter, kAttributes[pair]);
    }
  }
  QFont countFont("Arial");
  countFont.setPointSize(8);
  painter.setFont(countFont);
  QFontMetrics metrics(countFont);
  for (int t = 0; t < kChartTaverns; ++t) {
    const auto& heroes = heroes_[static_cast<size_t>(t)];
    for (size_t j = 0; j < heroes.size(); ++j) {
      const QRect cellRect = CellRect(t, std::max<size_t>(heroes.size(), 12), j);
      if (!heroes[j].picture.isNull()) painter.drawPixmap(cellRect, heroes[j].picture);
      QString count = QString(" %1 ").arg(heroes[j].games);
      QRect label(0, 0, metrics.horizontalAdvance(count), metrics.height());
      label.moveBottomRight(cellRect.bottomRight());
      painter.fillRect(label, Qt::black);
      painter.setPen(Qt::white);
      painter.drawText(label, Qt::AlignCenter, count);
    }
  }
}

void TavernList::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  setFocus();
  int cell = -1;
  int tavern = tavernAt(event->position().toPoint(), &cell);
  if (tavern >= 0 && tavern != selected_) selectTavern(tavern);
  // Runs on every left click, even outside the boxes, where the tavern is the unchanged selection
  // and the cell is -1.
  if (onPicked) onPicked(selected_, tavern >= 0 ? cell : -1);
}

}  // namespace vantor
