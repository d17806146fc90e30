#include "views/game_info_dlg.h"

#include "core/game_time.h"
#include "replay/replay.h"

namespace vantor {

GameInfoDlg::GameInfoDlg(QWidget* parent) : ReplayPage("Game Info", parent) {
  placeholder_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeholder_->setTextFormat(Qt::PlainText);
  placeholder_->setWordWrap(true);
  placeholder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void GameInfoDlg::showReplay(const Replay* replay) {
  if (!replay) {
    placeholder_->setText("Game Info");
    placeholder_->setEnabled(false);
    return;
  }
  // The facts the replay states itself; the full game report fills this page later.
  QString text = QString("Game: %1\nMap: %2\nLength: %3\n\nPlayers:\n")
                     .arg(QString::fromUtf8(replay->gameName.c_str()), QString::fromUtf8(replay->mapPath.c_str()),
                          QString::fromStdString(FormatGameTime(static_cast<GameTime>(replay->header.lengthMs), 3)));
  for (uint8_t id : replay->orderedIds()) {
    const ReplayPlayer& player = replay->players[id];
    text += QString("  %1\n").arg(QString::fromUtf8(player.name.c_str()));
  }
  placeholder_->setText(text);
  placeholder_->setEnabled(true);
}

void GameInfoDlg::showFailure(const QString& text) {
  placeholder_->setText(text);
  placeholder_->setEnabled(true);
}

}  // namespace vantor
