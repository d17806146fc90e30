/*
 * Shows game counts per hero on three levels, each refilled from the one above: the tavern boxes,
 * the heroes of one tavern, the games of one hero. showChart() takes the tables and taverns and
 * goes on to recount(), which refills counts_ and the boxes and runs through showTavern() down to
 * fillGames(). Picking a tavern enters this chain at showTavern(), a change of hero at
 * fillGames(). The indexes in lists_ are looked up in data_, so the two are replaced together and
 * counted again at once.
 */
#include "views/tools/hero_chart.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QSplitter>

#include "analysis/dota_data.h"
#include "core/text.h"
#include "views/library/desktop_library.h"
#include "views/tools/tavern_list.h"

namespace vantor {

namespace {

QTreeWidget* MakeList(const QStringList& titles) {
  auto* list = new QTreeWidget;
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAlternatingRowColors(true);
  list->setHeaderLabels(titles);
  list->header()->setStretchLastSection(false);
  return list;
}

}  // namespace

HeroChart::HeroChart(DesktopContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  name_ = new QLineEdit;
  name_->setMaxLength(511);
  mode_ = new QLineEdit;
  mode_->setMaxLength(511);
  auto* update = new QPushButton("Update");
  connect(update, &QPushButton::clicked, [this] { recount(); });
  connect(mode_, &QLineEdit::returnPressed, [this] { recount(); });
  connect(name_, &QLineEdit::returnPressed, [this] { recount(); });

  taverns_ = new TavernList;
  // A pick that names no hero cell arrives as a negative cell and falls back to the tavern's first
  // hero, so the game list has a hero to show.
  taverns_->onPicked = [this](int tavern, int cell) { showTavern(tavern, cell < 0 ? 0 : cell); };
  auto* scroll = new QScrollArea;
  scroll->setWidget(taverns_);
  scroll->setFrameShape(QFrame::StyledPanel);
  scroll->setFrameShadow(QFrame::Sunken);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the horizontal bar off, the fixed width has to hold the boxes and the vertical bar
  // together, or their right edge would be cut off.
  scroll->setFixedWidth(taverns_->width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
  scroll->verticalScrollBar()->setSingleStep(30);

  tavernName_ = new QLabel;
  heroes_ = MakeList({"Hero", "Games"});
  heroes_->setIconSize(QSize(16, 16));
  heroes_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  heroes_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
  heroes_->header()->resizeSection(1, 60);
  connect(heroes_, &QTreeWidget::currentItemChanged, [this] { fillGames(); });
  games_ = MakeList({"Game", "Score", "Level", "Gold"});
  // This sets the mode of every section, so the stretch for column 0 has to follow it; in the
  // other order it would be overwritten.
  games_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  games_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  connect(games_, &QTreeWidget::itemActivated, [this](QTreeWidgetItem* item) {
    size_t index = item->data(0, Qt::UserRole).toULongLong();
    if (index < gamePaths_.size() && onOpenReplay) onOpenReplay(gamePaths_[index]);
  });

  auto* lists = new QSplitter(Qt::Vertical);
  auto* heroPane = new QWidget;
  auto* heroLayout = new QVBoxLayout(heroPane);
  heroLayout->setContentsMargins(0, 0, 0, 0);
  heroLayout->addWidget(tavernName_);
  heroLayout->addWidget(heroes_, 1);
  lists->addWidget(heroPane);
  lists->addWidget(games_);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Player name (leave blank for any player):"), 0, 0);
  layout->addWidget(name_, 0, 1, 1, 2);
  layout->addWidget(new QLabel("Game mode contains:"), 1, 0);
  layout->addWidget(mode_, 1, 1);
  layout->addWidget(update, 1, 2);
  auto* body = new QHBoxLayout;
  body->addWidget(scroll);
  body->addWidget(lists, 1);
  layout->addLayout(body, 2, 0, 1, 3);
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(1, 1);
}

void HeroChart::showChart() {
  // The newest tables again, whatever the replay on screen loaded.
  auto data = NewestDotaData(context_);
  // Compares the pointers, not the contents: while the same tables are in use, coming back to the
  // chart keeps the filters, counts and selection as they were. built_ lets the first call through
  // even when there are no tables and both pointers are null.
  if (built_ && data == data_) return;
  data_ = data;
  lists_ = data_ ? BuildTavernLists(*data_, context_.store ? context_.store->common().get() : nullptr) : TavernLists{};
  // Filled in once only, so newer tables don't overwrite a name typed since. It comes before
  // recount() because filter() reads the field, so the first count is already for that player.
  if (!built_) name_->setText(QString::fromStdU16String(FirstOwnName(context_.settings.ownNames)));
  built_ = true;
  recount();
}

// Reads both fields afresh on each call, for the counts as well as for the list of games.
HeroChartFilter HeroChart::filter() const { return {name_->text().toStdU16String(), mode_->text().toStdString()}; }

void HeroChart::recount() {
  // Without tables the counts go back to zero instead of keeping those of an earlier run.
  counts_ = data_ ? CountHeroGames(LoadedGameCache(context_), *data_, filter()) : std::array<int, 256>{};
  std::array<std::vector<TavernList::Hero>, kChartTaverns> boxes;
  for (int t = 0; t < kChartTaverns; ++t) {
    for (int index : lists_.heroes[static_cast<size_t>(t)]) {
      const HeroInfo* hero = data_->HeroByIndex(index);
      // The mask keeps the index inside the 256 counters: a hero number of 300 would read counter
      // 44. showTavern() uses the same mask, so box and list show the same count.
      boxes[static_cast<size_t>(t)].push_back(
          {IconPixmap(context_, "big" + hero->icon), counts_[static_cast<size_t>(hero->heroNumber & 0xFF)]});
    }
  }
  taverns_->setTaverns(std::move(boxes), lists_.fixedTaverns);
  taverns_->selectTavern(0);
  showTavern(0, 0);
}

void HeroChart::showTavern(int tavern, int row) {
  taverns_->selectTavern(tavern);
  const TavernInfo* info = nullptr;
  if (context_.store && context_.store->common())
    info = context_.store->common()->TavernByIndex(lists_.tavern[static_cast<size_t>(tavern)]);
  tavernName_->setText(QString("%1: %2").arg(DotaSideName(TavernBoxSide(tavern)),
                                             info ? QString::fromStdString(info->name) : QString()));
  // clear() and setCurrentItem() would each fire currentItemChanged and so fillGames(), partly on
  // a half-built list. The signals stay blocked until the rows stand, then fillGames() is called
  // once by hand.
  heroes_->blockSignals(true);
  heroes_->clear();
  for (int index : lists_.heroes[static_cast<size_t>(tavern)]) {
    const HeroInfo* hero = data_->HeroByIndex(index);
    auto* item = new QTreeWidgetItem(heroes_);
    item->setIcon(0, IconPixmap(context_, hero->icon));
    item->setText(0, QString::fromStdString(hero->name));
    item->setText(1, QString::number(counts_[static_cast<size_t>(hero->heroNumber & 0xFF)]));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The whole hero number, unmasked, since fillGames() looks the games up by it.
    item->setData(0, Qt::UserRole, hero->heroNumber);
  }
  // topLevelItem() gives null for a row past the end, so such a row leaves no hero current, just
  // as -1 does, and fillGames() then empties and disables the game list.
  heroes_->setCurrentItem(row >= 0 ? heroes_->topLevelItem(row) : nullptr);
  if (row < 0 || row >= heroes_->topLevelItemCount()) heroes_->clearSelection();
  heroes_->blockSignals(false);
  fillGames();
  taverns_->setFocus();
}

void HeroChart::fillGames() {
  games_->clear();
  gamePaths_.clear();
  QTreeWidgetItem* hero = heroes_->currentItem();
  games_->setEnabled(hero != nullptr);
  if (!hero) return;
  std::vector<HeroGameRow> rows = HeroGames(LoadedGameCache(context_), hero->data(0, Qt::UserRole).toInt(), filter());
  for (HeroGameRow& row : rows) {
    auto* item = new QTreeWidgetItem(games_);
    item->setText(0, QString::fromStdU16String(row.gameName));
    item->setText(1, QString::fromStdString(row.score));
    item->setText(2, QString::number(row.level));
    item->setText(3, QString::number(row.gold));
    item->setToolTip(0, QString::fromStdString(row.path));
    // Taken before the push below, so it is the index this path is about to get: 0 for the first
    // game, 1 for the second. Activating a row looks its path up by this number.
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(gamePaths_.size()));
    gamePaths_.push_back(std::move(row.path));
  }
}

}  // namespace vantor
