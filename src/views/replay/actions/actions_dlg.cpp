/*
 * Shows one player's action counts, group hotkeys, longest idle period and APM graph. The
 * constructor builds the widgets once, with a fixed row per action category; showGame then stores
 * the game and fills the picker, whose callback leads to showPlayer, where the values are
 * replaced. The counts live in values_, which placeBars turns into bars again whenever the column
 * geometry changes. The game is held by plain pointer and the graph's callbacks refer to its
 * replay, so it must stay alive until another showGame replaces it.
 */
#include "views/replay/actions/actions_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <algorithm>

#include "analysis/action_stats.h"
#include "export/game_report.h"
#include "views/replay/actions/apm_graph.h"
#include "views/shell/desktop_context.h"
#include "views/replay/player_picker.h"

namespace vantor {

namespace {

// The category list's columns: the bars (shown last), the name and the count.
constexpr int kBarColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kCountColumn = 2;
constexpr int kBarWidth = 140;

}  // namespace

ActionsDlg::ActionsDlg(QWidget* parent) : ReplayPage("Actions", parent) {
  placeholder_->hide();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  picker_ = PlayerPicker::AddToPage(*this, *layout, [this](int id) { showPlayer(id); });

  categories_ = new QTreeWidget;
  categories_->setRootIsDecorated(false);
  categories_->setUniformRowHeights(true);
  categories_->setSelectionMode(QAbstractItemView::NoSelection);
  categories_->setFocusPolicy(Qt::NoFocus);
  categories_->setHeaderLabels({"", "Action", "Count"});
  categories_->header()->setStretchLastSection(false);
  // Moves the bars to the last place on screen only. The logical numbers stay the same, so the
  // code below still addresses the bars as column 0, the name as 1 and the count as 2.
  categories_->header()->moveSection(kBarColumn, kCountColumn);
  categories_->headerItem()->setTextAlignment(kCountColumn, Qt::AlignRight | Qt::AlignVCenter);
  categories_->setItemDelegate(&bars_);
  for (int position = 0; position < kActionCategoryCount; ++position) {
    auto* row = new QTreeWidgetItem(categories_);
    row->setText(kNameColumn, QString::fromUtf8(ActionCategoryName(position).data(),
                                                static_cast<qsizetype>(ActionCategoryName(position).size())));
    row->setTextAlignment(kCountColumn, Qt::AlignRight | Qt::AlignVCenter);
  }
  categories_->resizeColumnToContents(kNameColumn);
  // Room for a seven-digit count plus 12 pixels of padding.
  categories_->setColumnWidth(kCountColumn, categories_->fontMetrics().horizontalAdvance("0000000") + 12);
  categories_->setColumnWidth(kBarColumn, kBarWidth);
  int rows = kActionCategoryCount * std::max(18, categories_->sizeHintForRow(0));
  // The height is the rows at 18 pixels or more each, the header, the frame at top and bottom and
  // 2 spare pixels, so the category list does not need to scroll.
  categories_->setFixedHeight(rows + categories_->header()->sizeHint().height() + 2 * categories_->frameWidth() + 2);
  // The bars are given in pixel positions, so dragging a column edge has to place them again.
  connect(categories_->header(), &QHeaderView::sectionResized, [this] { placeBars(); });

  groups_ = new QTreeWidget;
  groups_->setRootIsDecorated(false);
  groups_->setUniformRowHeights(true);
  groups_->setHeaderLabels({"Group", "Assigned", "Used"});
  groups_->setItemDelegate(&plain_);
  groups_->header()->setStretchLastSection(false);
  for (int c = 0; c < 3; ++c) groups_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

  groups_->setMinimumHeight(6 * std::max(18, groups_->sizeHintForRow(0)) + groups_->header()->sizeHint().height());
  idle_ = new QLineEdit;
  idle_->setReadOnly(true);

  // The lists keep their width in the middle; the graph takes the rest.
  auto* lists = new QVBoxLayout;
  lists->addWidget(categories_);
  lists->addWidget(groups_, 1);
  lists->addWidget(idle_);
  auto* middle = new QHBoxLayout;
  middle->addStretch(1);
  middle->addLayout(lists, 4);
  middle->addStretch(1);
  layout->addLayout(middle, 2);
  graph_ = new ApmGraphView;
  layout->addWidget(graph_, 3);
  // Starts the page in its empty state, which also gives values_ its full size.
  showGame(nullptr);
}

// game_ and the icons are set before the picker is filled, because the picker's callback ends in
// showPlayer, which reads game_. With no game, or no current player in the picker, the page is
// blanked through showPlayer(0).
void ActionsDlg::showGame(const ShownGame* game) {
  game_ = game;
  if (game_) icons_.update(game_->context.icons);
  picker_->fill(game_ ? &game_->report : nullptr, icons_);
  if (!game_ || picker_->currentPlayer() == 0) showPlayer(0);
}

void ActionsDlg::selectPlayer(int playerId) {
  if (game_) picker_->selectPlayer(playerId);
}

void ActionsDlg::resizeEvent(QResizeEvent* event) {
  ReplayPage::resizeEvent(event);
  placeBars();
}

// Works out where the bars lie inside their column, 6 pixels in from either side: a column 140
// pixels wide leaves 128 for the longest bar. The largest count is passed along as the scale.
void ActionsDlg::placeBars() {
  QHeaderView* header = categories_->header();
  int left = header->sectionViewportPosition(kBarColumn) + 6;
  int right = left + header->sectionSize(kBarColumn) - 12;
  // A resize can arrive before the first showPlayer has filled values_, and max_element on an
  // empty vector returns end(), which must not be dereferenced.
  int maximum = values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
  bars_.setBars(values_, maximum, left, right);
  categories_->viewport()->update();
}

// Replaces everything on the page with one player's values. Id 0, a missing game or an id the
// report does not know gives a null player: the counts become blank, the category list is
// disabled, and the groups, idle text and graph are emptied.
void ActionsDlg::showPlayer(int playerId) {
  const PlayerReport* player = game_ && playerId > 0 ? game_->report.player(static_cast<uint8_t>(playerId)) : nullptr;
  values_.assign(kActionCategoryCount, 0);
  for (int position = 0; position < kActionCategoryCount; ++position) {
    uint32_t count = player ? player->actionCategories[static_cast<size_t>(position)] : 0;
    // Counts are unsigned but the bars take int, so a count of 3,000,000,000 is drawn as
    // 2,147,483,647 while the text beside it keeps the true number.
    values_[static_cast<size_t>(position)] = static_cast<int>(std::min<uint32_t>(count, INT32_MAX));
    categories_->topLevelItem(position)->setText(kCountColumn, player ? QString::number(count) : QString());
  }
  categories_->setEnabled(player != nullptr);
  placeBars();

  groups_->clear();
  if (player) {
    for (size_t group = 0; group < 10; ++group) {
      // Groups neither assigned nor used get no row, so a row's position does not tell its group;
      // the first column does, counted from 1 (index 0 reads "1", index 9 reads "10").
      if (!player->groupAssigns[group] && !player->groupSelects[group]) continue;
      auto* row = new QTreeWidgetItem(groups_);
      row->setText(0, QString::number(group + 1));
      row->setText(1, QString::number(player->groupAssigns[group]));
      row->setText(2, QString::number(player->groupSelects[group]));
      for (int c = 0; c < 3; ++c) row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  for (int c = 0; c < 3; ++c) groups_->resizeColumnToContents(c);

  if (!player) {
    idle_->clear();
    graph_->clear();
    return;
  }
  const Replay& replay = game_->replay;
  const bool relTime = game_->context.settings.relTime;
  const IdlePeriod& idle = player->longestIdle;
  idle_->setText(QString("Longest AFK period: %1 (from %2 to %3)")
                     .arg(QString::fromStdString(FormatGameTime(idle.duration, 2)),
                          QString::fromStdString(FormatRelativeTime(replay, idle.start, 3, relTime)),
                          QString::fromStdString(FormatRelativeTime(replay, idle.start + idle.duration, 3, relTime))));
  const uint8_t id = player->id;
  const GameTime origin = game_->report.gameStartTime.value_or(0);
  // The graph keeps these callbacks and runs them again on resize and repaint, long after this
  // method returns. They hold the replay by reference and the id by value; clear() in the branch
  // above drops the series callback once no player is shown.
  graph_->setSeries([&replay, id](int width) { return ApmSeries(replay, id, width); },
                    [&replay, relTime](GameTime time) {
                      return QString::fromStdString(FormatRelativeTime(replay, time, 3, relTime));
                    },
                    replay.player(id).leaveTime, origin, game_->report.length);
}

}  // namespace vantor
