#pragma once
// Screenshot analysis: the players' names read from a picture of the game lobby (the clipboard's,
// or a PNG or JPEG file) against the glyph sheet "wc3font", or taken from the game on screen;
// for each name what the game cache knows (games, best and worst kill-death result, share of
// games won), and who of them have played together before. A name read wrongly can be corrected.

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/library/lobby/lobby_analysis.h"
#include "app/library/lobby/lobby_screenshot.h"
#include "views/widgets/color_list.h"

namespace vantor {

struct DesktopContext;
struct ShownGame;
class LobbyPictureBox;

class ScreenshotDlg : public QWidget {
 public:
  explicit ScreenshotDlg(DesktopContext& context, QWidget* parent = nullptr);

  // "Refresh" (and the tree node): the lobby picture on the clipboard; the empty lobby without one.
  void analyseScreenshot();
  // "Open picture...": a PNG or JPEG file. False, with the reason on the status line, when it
  // cannot be read.
  bool openPicture(const QString& path);
  // The names of a lobby picture (the empty lobby for a null picture).
  void analysePicture(const QImage& picture, const QString& source);
  // "Show player stats": the players of the game on screen; the row named selectName is selected.
  void analyseGame(const ShownGame& game, const std::string& selectName = {});
  // The statistics columns and the played-together report, from the rows.
  void analysePlayers();
  // "Modify": the selected player row takes the edit's name and the analysis runs again.
  void modifyName();

  QTreeWidget* list() const { return list_; }
  QPlainTextEdit* report() const { return report_; }
  QLineEdit* nameEdit() const { return name_; }
  QPushButton* modifyButton() const { return modify_; }
  QLabel* status() const { return status_; }
  const QImage& picture() const { return picture_; }
  const std::vector<LobbyPlayer>& players() const { return players_; }

  // Set by the main window: show a player's games (a found player's row was activated).
  std::function<void(const std::string& name)> onPlayerStatsRequested;

 private:
  void setRows(std::vector<LobbyPlayer> rows, const std::string& gamePath);
  void fillList();
  void rowSelected();
  // The player index of a list row, -1 for a heading.
  int playerOfRow(const QTreeWidgetItem* row) const;
  bool loadSheet();
  void setStatus(const QString& text, bool failure = false);

  DesktopContext& context_;
  GlyphSheet sheet_;
  int sheetState_ = 0;  // 0 not read yet, 1 loaded, -1 missing
  std::vector<LobbyPlayer> players_;
  std::string gamePath_;  // the file of the game on screen, empty for a picture
  QImage picture_;
  ColorList delegate_{nullptr};

  QLabel* status_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* modify_ = nullptr;
  QPlainTextEdit* report_ = nullptr;
  LobbyPictureBox* pictureBox_ = nullptr;
};

}  // namespace vantor
