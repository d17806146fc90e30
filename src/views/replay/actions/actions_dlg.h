#pragma once
// The actions page: for one player at a time, how many actions of each category he made (with a
// bar each), his group hotkey usage, his longest idle period and his APM graph over his stay.

#include <QLineEdit>
#include <QTreeWidget>

#include "views/widgets/color_list.h"
#include "views/replay/page_icons.h"
#include "views/replay/replay_page.h"

namespace vantor {

class ApmGraphView;
class PlayerPicker;

class ActionsDlg : public ReplayPage {
 public:
  explicit ActionsDlg(QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;
  void selectPlayer(int playerId) override;

  PlayerPicker* picker() const { return picker_; }
  QTreeWidget* categories() const { return categories_; }
  QTreeWidget* groups() const { return groups_; }
  QLineEdit* idleText() const { return idle_; }
  ApmGraphView* graph() const { return graph_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPlayer(int playerId);
  void placeBars();

  const ShownGame* game_ = nullptr;
  PageIcons icons_;
  BarList bars_{nullptr};
  ColorList plain_{nullptr};
  PlayerPicker* picker_;
  QTreeWidget* categories_;
  QTreeWidget* groups_;
  QLineEdit* idle_;
  ApmGraphView* graph_;
  std::vector<int> values_;
};

}  // namespace vantor
