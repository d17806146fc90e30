#pragma once
// The player drop-down of the builds and actions pages. In a DotA game the players stand under
// the headers "Sentinel" and "Scourge" as "name (hero)" with the hero's icon; in other games every
// player in order of appearance with the icon of his race. A header cannot be chosen: the
// previous player stays.

#include <QComboBox>
#include <functional>

class QBoxLayout;

namespace vantor {

struct GameReport;
class PageIcons;
class ReplayPage;

class PlayerPicker : public QComboBox {
 public:
  explicit PlayerPicker(QWidget* parent = nullptr);
  // The picker of a page, centred in a row of its own at the end of the page's layout: a player
  // the user picks goes to the page's onPlayerPicked (the main window hands it to the other
  // page), and show is called whenever the shown player changes.
  static PlayerPicker* AddToPage(ReplayPage& page, QBoxLayout& layout, std::function<void(int playerId)> show);
  // Refills the box and selects the first player (nobody is told). Empty and disabled for none.
  void fill(const GameReport* report, const PageIcons& icons);
  // Selects the player's entry; false when he has none. Nobody is told.
  bool selectPlayer(int playerId);
  // The chosen player's id, 0 when none.
  int currentPlayer() const;

  // The user chose a player.
  std::function<void(int playerId)> onPicked;
  // The shown player changed, by the user or by selectPlayer/fill.
  std::function<void(int playerId)> onShown;

 private:
  void chosen(int index);
  int previous_ = -1;
  bool quiet_ = false;
};

}  // namespace vantor
