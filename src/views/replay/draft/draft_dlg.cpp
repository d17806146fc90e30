/*
 * Builds the page's widgets once and refills them for each game. showGame first brings every list
 * and caption back to its blank state, so nothing of the previous game can stay behind, and then
 * stops early when there is no draft to show. With a draft it updates the icons before making any
 * row, since the rows take their pictures from them. The lists own their rows, and clearing a list
 * deletes them.
 */
#include "views/replay/draft/draft_dlg.h"

#include <QGridLayout>

#include "core/colors.h"
#include "export/game_report.h"
#include "replay/side_and_race_names.h"
#include "views/widgets/color_list.h"
#include "views/shell/desktop_context.h"

namespace vantor {

namespace {

QListWidget* MakeList() {
  auto* list = new QListWidget;
  list->setUniformItemSizes(true);
  list->setIconSize(QSize(16, 16));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

// "Sentinel captain:", "Scourge captain:".
QString CaptainTitle(int side) { return QString("%1 captain:").arg(DotaSideName(side)); }

// The first name that is not empty wins: with both names empty and index 17 the row reads "Hero
// #17".
QString HeroText(const ReportHero& hero) {
  if (!hero.shortName.empty()) return QString::fromStdString(hero.shortName);
  if (!hero.name.empty()) return QString::fromStdString(hero.name);
  return QString("Hero #%1").arg(hero.index);
}

}  // namespace

DraftDlg::DraftDlg(QWidget* parent) : ReplayPage("Draft", parent) {
  placeholder_->setText("No draft in this game");
  panes_ = new QWidget;
  auto* grid = new QGridLayout(panes_);
  grid->setContentsMargins(0, 0, 0, 0);
  pool_ = MakeList();
  bans_ = MakeList();
  picks_ = MakeList();
  for (int side = 0; side < 2; ++side) captains_[side] = new QLabel(CaptainTitle(side));
  grid->addWidget(new QLabel("Hero pool:"), 0, 0);
  // The pool spans rows 1 to 5, level with everything in the right column below the first captain.
  grid->addWidget(pool_, 1, 0, 5, 1);
  grid->addWidget(captains_[0], 0, 1);
  grid->addWidget(captains_[1], 1, 1);
  grid->addWidget(new QLabel("Bans:"), 2, 1);
  grid->addWidget(bans_, 3, 1);
  grid->addWidget(new QLabel("Picks:"), 4, 1);
  grid->addWidget(picks_, 5, 1);
  grid->setRowStretch(3, 1);
  grid->setRowStretch(5, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // The cast is unchecked: it relies on the base page's layout being a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addWidget(panes_, 1);
  showGame(nullptr);
}

void DraftDlg::showGame(const ShownGame* game) {
  for (QListWidget* list : {pool_, bans_, picks_}) {
    list->clear();
    list->setEnabled(false);
  }
  for (int side = 0; side < 2; ++side) {
    captains_[side]->setText(CaptainTitle(side));
    // Undoes the hide() further down, which an earlier game may have left on a caption.
    captains_[side]->show();
  }
  const bool draft = game && game->report.isDota && !game->report.draft.empty();
  placeholder_->setVisible(!draft);
  // Without a draft the page says so and nothing else: no empty lists under the words.
  panes_->setVisible(draft);
  placeholder_->setEnabled(false);
  placeholder_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  if (!draft) return;
  icons_.update(game->context.icons);
  const GameReport& report = game->report;
  const DraftReport& d = report.draft;

  // The pool, rows shaded in turn.
  for (size_t i = 0; i < d.pool.size(); ++i) {
    auto* row = new QListWidgetItem(icons_.icon(d.pool[i].icon), HeroText(d.pool[i]), pool_);
    row->setBackground(i % 2 ? QColor(238, 238, 255) : QColor(Qt::white));
    // The row backgrounds are fixed light colours, so the text is fixed too; a dark theme's light
    // text would be hard to read on them.
    row->setForeground(Qt::black);
    row->setToolTip(QString::fromStdString(d.pool[i].name));
  }
  pool_->setEnabled(!d.pool.empty());

  // The captains, when anyone banned or picked.
  if (!d.bans.empty() || !d.picks.empty()) {
    for (int side = 0; side < 2; ++side) {
      // A captain id of 0 counts as no captain. That caption is hidden, as is one whose id the
      // report cannot resolve.
      const PlayerReport* captain =
          d.captains[static_cast<size_t>(side)] ? report.player(d.captains[static_cast<size_t>(side)]) : nullptr;
      if (captain)
        captains_[side]->setText(CaptainTitle(side) + " " + QString::fromStdString(captain->name));
      else
        captains_[side]->hide();
    }
  }

  // Bans and picks in the order they were made, in the side's colour.
  const QColor sideColors[2] = {ColorFromBgr(LightPlayerColor(SideNamesOf(kSentinelSide).color)),
                                ColorFromBgr(LightPlayerColor(SideNamesOf(kScourgeSide).color))};
  auto fill = [&](QListWidget* list, const std::vector<DraftEntry>& entries) {
    for (const DraftEntry& entry : entries) {
      auto* row = new QListWidgetItem(icons_.icon(entry.hero.icon), HeroText(entry.hero), list);
      // sideColors has two entries, so any other side value must not reach it; such a row keeps
      // the list's own background.
      if (entry.side == 0 || entry.side == 1) row->setBackground(sideColors[entry.side]);
      row->setForeground(Qt::black);
      row->setToolTip(
          QString("%1: %2").arg(QString(DotaSideTitle(entry.side)), QString::fromStdString(entry.hero.name)));
    }
    list->setEnabled(!entries.empty());
  };
  fill(bans_, d.bans);
  fill(picks_, d.picks);
}

}  // namespace vantor
