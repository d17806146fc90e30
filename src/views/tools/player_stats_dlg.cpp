/*
 * Lists one player's games from the game cache, with a line of totals below, and copies them as
 * tab-separated text. showPlayerGames() collects the rows and sortBy() reorders them; both then
 * call fill(), which builds the whole list anew from rows_. Each item carries its index in rows_,
 * so any change to rows_ has to be followed by fill(), or activating an item would open another
 * game.
 */
#include "views/tools/player_stats_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

#include "analysis/dota_data.h"
#include "core/text.h"
#include "views/library/desktop_library.h"

namespace vantor {

namespace {

// Used for the header and for the first line of the copied text, so the two can't drift apart.
QStringList ColumnTitles() {
  QStringList titles;
  for (const PlayerGameColumn& column : kPlayerGameColumns) titles << column.title;
  return titles;
}

}  // namespace

PlayerStatsDlg::PlayerStatsDlg(DesktopContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  title_ = new QLabel;
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  layout->addWidget(title_);
  list_ = new QTreeWidget;
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAlternatingRowColors(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setIconSize(QSize(16, 16));
  list_->setHeaderLabels(ColumnTitles());
  list_->header()->setSectionsClickable(true);
  // Only draws the arrow. The order comes from sorting rows_ in sortBy(), not from the widget's
  // own sorting.
  list_->header()->setSortIndicatorShown(true);
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(false);
  connect(list_->header(), &QHeaderView::sectionClicked, [this](int column) { sortBy(column); });
  connect(list_, &QTreeWidget::itemActivated, [this](QTreeWidgetItem* item) {
    size_t row = item->data(0, Qt::UserRole).toULongLong();
    if (row < rows_.size() && onOpenReplay) onOpenReplay(rows_[row].path);
  });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, [this](const QPoint& at) {
    QMenu menu;
    menu.addAction("Copy", [this] { QApplication::clipboard()->setText(copyText()); });
    // For a scrolling view the requested position is relative to the viewport, not to the widget
    // with its header, so it is mapped from there.
    menu.exec(list_->viewport()->mapToGlobal(at));
  });
  // Limited to the list having the focus, so that Ctrl+C still copies text selected in the totals
  // label.
  auto* copy = new QShortcut(QKeySequence::Copy, list_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(copy, &QShortcut::activated, [this] { QApplication::clipboard()->setText(copyText()); });
  layout->addWidget(list_, 1);
  totals_ = new QLabel;
  totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(totals_);
}

void PlayerStatsDlg::showPlayerGames(const std::u16string& name) {
  // Kept because fill() needs the name again for the title and totals after each sort.
  name_ = name;
  rows_ = PlayerGames(LoadedGameCache(context_), name, PlayerAliases(context_.settings.playerAliases));
  sortColumn_ = 0;
  descending_ = false;
  SortPlayerGames(rows_, sortColumn_, descending_);
  fill();
}

void PlayerStatsDlg::sortBy(int column) {
  if (column < 0 || column >= kPlayerGameColumnCount) return;
  // Has to run before sortColumn_ changes, as it compares with the old column. After
  // showPlayerGames() (column 0, ascending), a click on column 0 turns it descending, a click on
  // column 3 then sorts that ascending, and a second click there descending.
  descending_ = column == sortColumn_ ? !descending_ : false;
  sortColumn_ = column;
  SortPlayerGames(rows_, sortColumn_, descending_);
  fill();
}

void PlayerStatsDlg::fill() {
  // Each game's hero by the tables of its own version; the most played hero by the newest.
  GameTables tables(context_.store);
  const std::string player = Utf16ToUtf8(name_);
  title_->setText(QString("Games of %1").arg(QString::fromStdString(player)));
  list_->clear();
  // The items are collected first and added in one call, which spares the view an update for each
  // row.
  QList<QTreeWidgetItem*> items;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const PlayerGameRow& row = rows_[i];
    auto data = tables.of(row.mapVersion);
    const std::string heroName = HeroNameOf(data.get(), row.heroNumber);
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < kPlayerGameColumnCount; ++c) {
      const PlayerGameColumn& column = kPlayerGameColumns[static_cast<size_t>(c)];
      item->setText(c, QString::fromStdString(column.text(row, heroName)));
      if (column.rightAligned) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Without tables for the game's version, or with a hero they don't know, the row gets the
    // "Empty" icon.
    const HeroInfo* hero = data ? data->HeroByNumber(row.heroNumber) : nullptr;
    item->setIcon(0, IconPixmap(context_, hero ? hero->icon : "Empty"));
    // The index is fixed, so it has to move along if the order of kPlayerGameColumns changes.
    item->setToolTip(13, QString::fromStdString(row.path));  // on "Game name"
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    items << item;
  }
  list_->addTopLevelItems(items);
  // Set from the fields each time, since a click makes the header move its arrow by its own rule.
  list_->header()->setSortIndicator(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  PlayerTotals totals = SumPlayerGames(rows_);
  totals_->setText(
      QString::fromStdString(PlayerTotalsText(player, totals, HeroNameOf(tables.newest().get(), totals.favouriteHero))));
}

QString PlayerStatsDlg::copyText() const {
  QStringList lines;
  lines << ColumnTitles().join('\t');
  // Only tells whether anything is selected. The loop below walks the list itself, so the lines
  // come out in the order shown, whatever the order of selecting; with no selection every row is
  // copied.
  QList<QTreeWidgetItem*> chosen = list_->selectedItems();
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    if (!chosen.isEmpty() && !item->isSelected()) continue;
    QStringList cells;
    for (int c = 0; c < kPlayerGameColumnCount; ++c) cells << item->text(c);
    lines << cells.join('\t');
  }
  // The totals cover all games of the player, also when only some rows are copied: one row
  // selected out of three gives the titles, that row and the totals of all three.
  lines << totals_->text();
  return lines.join('\n') + '\n';
}

}  // namespace vantor
