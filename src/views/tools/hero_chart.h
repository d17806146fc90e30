#pragma once
// The hero chart: how often each hero was played over the game cache, optionally by one player
// and in games whose mode contains a text, shown as the taverns; picking a tavern lists its
// heroes with their counts, picking a hero lists the games he was played in, and activating a
// game opens it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/library/statistics/hero_chart.h"

namespace vantor {

struct DesktopContext;
class TavernList;

class HeroChart : public QWidget {
 public:
  explicit HeroChart(DesktopContext& context, QWidget* parent = nullptr);

  // Called each time the chart comes to the front: the first time it builds the taverns from the
  // newest DotA tables, puts the first own name into the name field and counts.
  void showChart();
  // "Update": counts again with the filters and goes back to the first tavern and hero.
  void recount();
  // Lists the heroes of a tavern, selecting a row (-1 none).
  void showTavern(int tavern, int row);

  QLineEdit* nameField() const { return name_; }
  QLineEdit* modeField() const { return mode_; }
  TavernList* taverns() const { return taverns_; }
  QTreeWidget* heroList() const { return heroes_; }
  QTreeWidget* gameList() const { return games_; }
  const std::array<int, 256>& counts() const { return counts_; }

  // Set by the main window: open this replay.
  std::function<void(const std::string& path)> onOpenReplay;

 private:
  void fillGames();
  HeroChartFilter filter() const;

  DesktopContext& context_;
  std::shared_ptr<const DotaData> data_;
  TavernLists lists_;
  std::array<int, 256> counts_{};
  std::vector<std::string> gamePaths_;
  bool built_ = false;

  QLineEdit* name_ = nullptr;
  QLineEdit* mode_ = nullptr;
  TavernList* taverns_ = nullptr;
  QLabel* tavernName_ = nullptr;
  QTreeWidget* heroes_ = nullptr;
  QTreeWidget* games_ = nullptr;
};

}  // namespace vantor
