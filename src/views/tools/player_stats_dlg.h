#pragma once
// Player statistics: every cached game of a player (or of his other names), one row each with
// his hero, score, lane, gold and level against the game's average, result and the game, the
// sums over them underneath. Only the game cache is read; activating a row opens the replay.

#include <QLabel>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/library/statistics/player_stats.h"

namespace vantor {

struct DesktopContext;

class PlayerStatsDlg : public QWidget {
 public:
  explicit PlayerStatsDlg(DesktopContext& context, QWidget* parent = nullptr);

  // Builds the rows for a player from the game cache, sorted by hero.
  void showPlayerGames(const std::u16string& name);
  // Sorts by a column; the current column again reverses the order.
  void sortBy(int column);
  // The rows as text, tab-separated with the titles first (the selected rows, or all).
  QString copyText() const;

  QTreeWidget* list() const { return list_; }
  QLabel* totals() const { return totals_; }
  const std::vector<PlayerGameRow>& rows() const { return rows_; }

  // Set by the main window: open this replay.
  std::function<void(const std::string& path)> onOpenReplay;

 private:
  void fill();

  DesktopContext& context_;
  QLabel* title_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* totals_ = nullptr;
  std::vector<PlayerGameRow> rows_;
  std::u16string name_;
  int sortColumn_ = 0;
  bool descending_ = false;
};

}  // namespace vantor
