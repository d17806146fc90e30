/*
 * Shows one game as a block of text above a table of its players. The label inherited from
 * ReplayPage serves for the facts, for the empty state and for failure messages, while the table
 * is visible only when it has rows. showGame and showFailure each clear the table first, so
 * nothing of the previous game stays behind.
 */
#include "views/game_info_dlg.h"

#include <QHeaderView>

#include "core/colors.h"
#include "core/game_time.h"
#include "export/game_report.h"
#include "replay/replay.h"

namespace vantor {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Tests for a value and not for zero: 0 shows as "0", and only an absent figure becomes a dash, as
// in "3 / - / 5".
QString Figure(const std::optional<int32_t>& value) { return value ? QString::number(*value) : QString("-"); }

}  // namespace

GameInfoDlg::GameInfoDlg(QWidget* parent) : ReplayPage("Game Info", parent) {
  placeholder_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Names from a replay may contain angle brackets, which automatic format detection could take
  // for markup.
  placeholder_->setTextFormat(Qt::PlainText);
  placeholder_->setWordWrap(true);
  placeholder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Keeps the label from growing beyond the height of its text, which leaves the spare room to the
  // table.
  placeholder_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  players_ = new QTreeWidget(this);
  players_->setRootIsDecorated(false);
  // The view does not take ownership of the delegate, which is a member of the page and must not
  // be given to Qt to delete.
  players_->setItemDelegate(&delegate_);
  players_->setHeaderLabels({"Player", "Hero", "Level", "K / D / A", "APM", "Left"});
  players_->header()->setStretchLastSection(false);
  // Columns 2 to 5 hold figures and align right; showGame repeats the same range for its rows, so
  // a new column has to be fitted into both loops.
  for (int c = 2; c < 6; ++c) players_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  players_->hide();
  layout()->addWidget(players_);
}

void GameInfoDlg::showGame(const ShownGame* game) {
  players_->clear();
  if (!game) {
    placeholder_->setText("Game Info");
    placeholder_->setEnabled(false);
    players_->hide();
    return;
  }
  const GameReport& report = game->report;
  // All values go into a single arg call, which replaces the markers in one pass. With chained
  // calls a game name containing "%2" would itself be filled in.
  QString text = QString("Game: %1\nMap: %2\nPatch: %3    Length: %4\nHost: %5")
                     .arg(Text(report.gameName), Text(report.mapPath), Text(report.patch),
                          QString::fromStdString(FormatGameTime(report.length, 3)), Text(report.hostName));
  if (!report.saverName.empty()) text += QString("    Saved by: %1").arg(Text(report.saverName));
  if (report.isDota) text += QString("\nDotA %1  %2").arg(Text(report.dotaVersionText), Text(report.gameMode));
  if (!report.winnerNames.empty()) {
    QStringList names;
    for (const std::string& name : report.winnerNames) names << Text(name);
    text += QString("\nWinner: %1").arg(names.join(", "));
  }
  placeholder_->setText(text);
  placeholder_->setEnabled(true);
  for (const PlayerReport& player : report.players) {
    if (!player.isPlaying) continue;
    // Being constructed with the tree as parent appends the row and gives it to the tree, and
    // clear deletes it.
    auto* row = new QTreeWidgetItem(players_);
    row->setText(0, Text(player.name));
    row->setText(1, player.hero ? Text(player.hero->name) : QString());
    row->setText(2, player.level ? QString::number(player.level) : QString());
    row->setText(3,
                 player.kills || player.deaths || player.assists
                     ? QString("%1 / %2 / %3").arg(Figure(player.kills), Figure(player.deaths), Figure(player.assists))
                     : QString());
    row->setText(4, player.apm ? QString::number(*player.apm) : QString("-"));
    row->setText(5, player.hasLeft ? QString::fromStdString(FormatGameTime(player.leaveTime, 3)) : QString());
    for (int c = 2; c < 6; ++c) row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(0, kRowValueRole, static_cast<uint32_t>(LightPlayerColor(player.color)));
  }
  // Widths follow the contents, so this has to come after the rows are filled.
  for (int c = 0; c < players_->columnCount(); ++c) players_->resizeColumnToContents(c);
  players_->setVisible(players_->topLevelItemCount() > 0);
}

void GameInfoDlg::showFailure(const QString& text) {
  players_->clear();
  players_->hide();
  placeholder_->setText(text);
  // showGame may have left the label disabled for the empty state.
  placeholder_->setEnabled(true);
}

}  // namespace vantor
