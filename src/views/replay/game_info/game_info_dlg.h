#pragma once
// The game info page: the game's facts, its players by side with their figures, the map's
// preview or minimap, and the buttons "Watch replay (launches WC3)", "Show player stats",
// "Workshop" and "Copy matchup". Every text comes from the engine's game report.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "views/widgets/color_list.h"
#include "views/replay/replay_page.h"

namespace vantor {

struct PlayerReport;

// The map's picture: a click shows it at its full size while the button is held, a double click
// switches between the preview and the minimap when the map has both.
class MapPicture : public QLabel {
 public:
  explicit MapPicture(QWidget* parent = nullptr);
  // preview and/or minimap; an empty pair hides the picture.
  void setPictures(QImage preview, QImage minimap);
  bool showsPreview() const { return showsPreview_; }
  const QImage& shown() const { return showsPreview_ ? preview_ : minimap_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void showShown();
  QImage preview_, minimap_;
  bool showsPreview_ = false;
  QLabel* popup_ = nullptr;
};

class GameInfoDlg : public ReplayPage {
 public:
  explicit GameInfoDlg(QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;
  // "Failed to parse replay!" or "File not found!" in place of the game, and the reader's reason
  // below it ("newer replay format, not supported yet"), as the command line prints it.
  void showFailure(const QString& text, const QString& reason = QString());

  // Set by the main window: show a player's actions; open the library search for a name.
  std::function<void(int playerId)> onShowActions;
  std::function<void(const QString& playerName)> onFindGames;

  QTreeWidget* facts() const { return facts_; }
  QTreeWidget* players() const { return players_; }
  MapPicture* picture() const { return picture_; }
  QPushButton* watchButton() const { return watch_; }
  QPushButton* workshopButton() const { return workshop_; }
  // The text "Copy matchup" puts on the clipboard.
  QString matchupText() const;
  // The player of a list row, or -1 for side rows and no row.
  static int PlayerOfRow(const QTreeWidgetItem* row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillFacts();
  void fillPlayers();
  void addSideRow(int side);
  void addDotaPlayerRow(const PlayerReport& player);
  void addOtherPlayerRow(const PlayerReport& player);
  // "$index$" of an icon in the list's icon strip; empty when this machine has no icons at all.
  QString iconMarker(std::string_view name, std::string_view fallback = "Empty") const;
  QString itemsText(const PlayerReport& player) const;
  void fillPicture();
  // The players' columns to the list's width (on filling and whenever the list is resized).
  void fitPlayerColumns();
  void watchReplay();
  void showPlayerStats();
  void openWorkshop();
  void showPlayerMenu(const QPoint& at);
  void copyStats(int playerId);

  const ShownGame* game_ = nullptr;
  ListIcons icons_;
  bool iconsLoaded_ = false;
  QTreeWidget* facts_;
  QVBoxLayout* side_;  // the picture and the buttons
  QTreeWidget* players_;
  MapPicture* picture_;
  QPushButton* watch_;
  QPushButton* stats_;
  QPushButton* workshop_;
  QPushButton* matchup_;
  ColorList delegate_{&icons_};
  std::vector<int> contentWidths_;  // each player column's width for its content
};

}  // namespace vantor
