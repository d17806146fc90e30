/*
 * Shows one player's part of a finished game report: skills, items, wards, kill details, final
 * build, and kills and deaths. The picker hands the chosen player's id to showPlayer, which clears
 * the lists and fills each section again; id 0 gives the empty page. A game that is not Dota is
 * treated as no game at all. Every list row carries its game time as item data, and that time
 * links the selection between skills and items and lets a click on a kill or death seek the
 * timeline.
 */
#include "views/replay/builds/player_info_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <algorithm>

#include "analysis/dota_events.h"
#include "export/game_report.h"
#include "export/report_facts.h"
#include "export/ward_purchases.h"
#include "views/shell/desktop_context.h"
#include "views/replay/player_picker.h"

namespace vantor {

namespace {

// Kept on column 0 beside the row's colour, so its number must differ from kRowValueRole.
constexpr int kTimeRole = Qt::UserRole + 1;

// Row backgrounds (0x00BBGGRR) of the skill list by skill slot, and of the lists' plain rows.
constexpr uint32_t kSlotColors[4] = {0xCCFFCC, 0xFFCCCC, 0xAAFFFF, 0xCCCCFF};
constexpr uint32_t kWhiteRow = 0xFFFFFF;
constexpr uint32_t kShaded = 0xFFEEEE;     // RGB(238, 238, 255)
constexpr uint32_t kAssembled = 0x80FF80;  // RGB(128, 255, 128)
constexpr uint32_t kConsumed = 0xDDDDDD;   // RGB(221, 221, 221)

// The list does not take ownership of the delegate. The page's three lists share one, which has to
// outlive them or at least their last use of it.
QTreeWidget* MakeList(const QStringList& headers, QAbstractItemDelegate* delegate) {
  auto* list = new QTreeWidget;
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setHeaderLabels(headers);
  list->setItemDelegate(delegate);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->header()->setStretchLastSection(false);
  return list;
}

void SetRow(QTreeWidgetItem* row, uint32_t bgr, GameTime time) {
  row->setData(0, kRowValueRole, bgr);
  row->setData(0, kTimeRole, time);
}

// The name column takes the room the others leave.
void FitColumns(QTreeWidget* list) {
  // The resize modes go by logical column, so they still fit the skill list, where the level is
  // shown first.
  for (int c = 1; c < list->columnCount(); ++c) list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

}  // namespace

PlayerInfoDlg::PlayerInfoDlg(QWidget* parent) : ReplayPage("Builds", parent) {
  placeholder_->hide();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // Every choice in the picker ends in showPlayer, which refills the whole page.
  picker_ = PlayerPicker::AddToPage(*this, *layout, [this](int id) { showPlayer(id); });

  // Skills left, items right.
  skills_ = MakeList({"Skill", "", "Time"}, &delegate_);
  // Only the display order changes: fillSkills still writes the name to column 0 and the level to
  // column 1.
  skills_->header()->moveSection(1, 0);  // the hero level first
  items_ = MakeList({"Item", "Time", "Cost"}, &delegate_);
  for (QTreeWidget* list : {skills_, items_}) {
    // Aligns the headings with the right-aligned numbers below them: the level in column 1 of the
    // skills, the cost in column 2 of the items.
    list->headerItem()->setTextAlignment(list == skills_ ? 1 : 2, Qt::AlignRight | Qt::AlignVCenter);
  }
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel("Skill order:"), 0, 0);
  lists->addWidget(new QLabel("Item order:"), 0, 1);
  lists->addWidget(skills_, 1, 0);
  lists->addWidget(items_, 1, 1);
  lists->setRowStretch(1, 1);
  layout->addLayout(lists, 3);
  // The two lists drive each other. linkSelection uses linking_ to stop one change from bouncing
  // back.
  connect(skills_, &QTreeWidget::currentItemChanged, [this] { linkSelection(skills_, items_); });
  connect(items_, &QTreeWidget::currentItemChanged, [this] { linkSelection(items_, skills_); });

  // Kill details against each player of the other side; wards and the final build beside them.
  auto* bottom = new QGridLayout;
  bottom->addWidget(new QLabel("Kill details:"), 0, 0);
  auto* details = new QHBoxLayout;
  // One icon and label pair for each place of the other team, made once and only refilled later.
  for (size_t k = 0; k < killDetails_.size(); ++k) {
    killIcons_[k] = new QLabel;
    killIcons_[k]->setFixedSize(16, 16);
    killDetails_[k] = new QLabel("0/0");
    // Room for two digits on each side, so the row does not shift when "0/0" becomes "10/12".
    killDetails_[k]->setMinimumWidth(killDetails_[k]->fontMetrics().horizontalAdvance("00/00"));
    details->addWidget(killIcons_[k]);
    details->addWidget(killDetails_[k]);
    details->addSpacing(6);
  }
  details->addStretch(1);
  bottom->addLayout(details, 1, 0);
  wards_ = new QLabel("Total wards:");
  bottom->addWidget(wards_, 0, 1);
  auto* finalRow = new QHBoxLayout;
  finalRow->addWidget(new QLabel("Final build:"));
  finalBuild_ = new QLabel("(none)");
  finalBuild_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  finalBuild_->setMinimumWidth(1);  // long item names do not widen the page
  finalRow->addWidget(finalBuild_, 1);
  bottom->addLayout(finalRow, 1, 1);
  bottom->setColumnStretch(0, 1);
  bottom->setColumnStretch(1, 1);
  layout->addLayout(bottom);

  // The player's kills and deaths in time.
  layout->addWidget(new QLabel("Kills and deaths:"));
  kills_ = MakeList({"Time", "Event"}, &delegate_);
  // Overrides the setting from MakeList, so the event text takes the rest of the width.
  kills_->header()->setStretchLastSection(true);
  kills_->setToolTip("Click a line to see the moment on the timeline");
  layout->addWidget(kills_, 1);
  // Reacts to clicks only, so refilling the list or moving through it with the keys does not seek.
  // The callback may be unset.
  connect(kills_, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* row) {
    if (row && onSeekRequested) onSeekRequested(row->data(0, kTimeRole).toInt());
  });
  // Must come last: it reaches showPlayer, which touches all the widgets made above.
  showGame(nullptr);
}

// Needs a game: game_ is used without a check, so call it only while filling rows for a player of
// the report.
QString PlayerInfoDlg::timeText(GameTime time) const {
  return QString::fromStdString(FormatRelativeTime(game_->replay, time, 2, game_->context.settings.relTime));
}

void PlayerInfoDlg::showGame(const ShownGame* game) {
  game_ = game && game->report.isDota ? game : nullptr;
  // The icons are brought up to date before the picker is filled, because the picker takes its
  // pictures from them.
  if (game_) icons_.update(game_->context.icons);
  skills_->clear();
  items_->clear();
  kills_->clear();
  for (QWidget* w : std::initializer_list<QWidget*>{skills_, items_, kills_}) w->setEnabled(game_ != nullptr);
  picker_->fill(game_ ? &game_->report : nullptr, icons_);
  // With no game, player 0 resets the labels as well as the lists.
  if (!game_) showPlayer(0);
}

void PlayerInfoDlg::selectPlayer(int playerId) {
  if (game_) picker_->selectPlayer(playerId);
}

void PlayerInfoDlg::showPlayer(int playerId) {
  skills_->clear();
  items_->clear();
  kills_->clear();
  // Ids of 0 or less mean no player and are caught before the cast to uint8_t, where a negative id
  // would wrap round to another number.
  const PlayerReport* player = game_ && playerId > 0 ? game_->report.player(static_cast<uint8_t>(playerId)) : nullptr;
  // A player without a hero gets empty skill and item lists, but the wards, kill details, final
  // build and kills are still shown.
  if (player && player->hero) {
    fillSkills(*player);
    fillItems(*player);
  }
  FitColumns(skills_);
  FitColumns(items_);
  showWards(player);
  showKillDetails(player);
  showFinalBuild(player);
  if (player) fillKillsAndDeaths(*player);
}

// Skills, one row per hero level; "(level n)" is the skill's own level the engine counted.
void PlayerInfoDlg::fillSkills(const PlayerReport& player) {
  const SettingsValues& settings = game_->context.settings;
  for (size_t i = 0; i < player.skills.size(); ++i) {
    const ReportSkill& skill = player.skills[i];
    QString text = "None";
    // A skill with an id but no name is shown as "Unknown skill (id)". With neither, the row stays
    // as "None", so the hero level keeps its place in the list.
    if (skill.name || !skill.id.empty()) {
      text = skill.name ? QString::fromStdString(*skill.name) : QString("Unknown skill (%1)").arg(QString::fromStdString(skill.id));
      // A level of 0 adds nothing, even when levels are switched on.
      if (settings.showLevels && skill.skillLevel > 0) text = QString("%1 (level %2)").arg(text).arg(skill.skillLevel);
      if (!skill.icon.empty()) text = icons_.inlineIcon(skill.icon) + text;
    }
    auto* row = new QTreeWidgetItem(skills_);
    row->setText(0, text);
    row->setText(1, QString::number(skill.level));
    row->setText(2, timeText(skill.time));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // With skill colours off, odd rows are shaded. With them on, a named skill in slots 0 to 3
    // takes its slot's colour, and everything else stays white.
    uint32_t color = kWhiteRow;
    if (!settings.skillColors)
      color = i % 2 ? kShaded : kWhiteRow;
    else if (skill.name && skill.slot >= 0 && skill.slot < 4)
      color = kSlotColors[skill.slot];
    SetRow(row, color, skill.time);
  }
}

// Items by time: with "showAssemble" the recipes made (green) and the parts they used up (grey),
// else every purchase.
void PlayerInfoDlg::fillItems(const PlayerReport& player) {
  const bool assemble = game_->context.settings.showAssemble;
  const std::vector<ReportItem>& items = assemble ? player.assembledItems : player.items;
  for (size_t i = 0; i < items.size(); ++i) {
    const ReportItem& item = items[i];
    auto* row = new QTreeWidgetItem(items_);
    row->setText(0, icons_.inlineIcon(item.icon, "Unknown") + QString::fromStdString(item.name));
    row->setText(1, timeText(item.time));
    row->setText(2, QString::number(item.cost));
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Stripes are used only for the plain purchase list. The assembled list starts from white, so
    // that green and grey carry the meaning; an item marked both assembled and consumed is green.
    uint32_t color = assemble ? kWhiteRow : (i % 2 ? kShaded : kWhiteRow);
    if (item.assembled)
      color = kAssembled;
    else if (item.consumed)
      color = kConsumed;
    SetRow(row, color, item.time);
  }
}

// Wards: the player's purchases of ward sets.
void PlayerInfoDlg::showWards(const PlayerReport* player) {
  WardPurchases wards = player ? WardPurchasesOf(*player) : WardPurchases();
  wards_->setText(QString("Total ward sets: %1/%2 (%3 gold)").arg(wards.observers).arg(wards.sentries).arg(wards.gold));
}

// Kill details against the other side, in its team order.
void PlayerInfoDlg::showKillDetails(const PlayerReport* player) {
  const TeamReport* other = player && game_ ? KillDetailsTeam(game_->report, *player) : nullptr;
  for (size_t k = 0; k < killDetails_.size(); ++k) {
    // Places beyond the end of the other team give no player, and so an empty slot icon and a
    // disabled "0/0".
    const PlayerReport* o = other && k < other->playerIds.size() ? game_->report.player(other->playerIds[k]) : nullptr;
    QPixmap icon = o && o->hero ? icons_.pixmap(o->hero->icon, "emptyslot") : icons_.pixmap("emptyslot");
    killIcons_[k]->setPixmap(icon);
    killIcons_[k]->setToolTip(o ? QString::fromStdString(o->name) : QString());
    QString text = "0/0";
    if (o) {
      // Stays only if the matrix has no entry for this opponent. An entry with 3 kills and 1 death
      // gives "3/1": three kills of that opponent and one death by him.
      text = "-/-";  // the map did not report kills
      for (const ReportKillEntry& entry : player->killMatrix)
        if (entry.playerId == o->id) text = QString("%1/%2").arg(entry.kills).arg(entry.deaths);
    }
    killDetails_[k]->setText(text);
    killDetails_[k]->setEnabled(o != nullptr);
    killDetails_[k]->setToolTip(o ? QString("Kills of / deaths by %1").arg(QString::fromStdString(o->name))
                                  : QString());
  }
}

// The final build: the items' icons in slot order, "(none)" when every slot is empty, their names
// when this machine has no item pictures (the game's art was never imported).
void PlayerInfoDlg::showFinalBuild(const PlayerReport* player) {
  finalBuild_->clear();
  finalBuild_->setToolTip(QString());
  // The first pass collects the names and finds out whether at least one item has a picture. One
  // is enough for the icon strip, where items without a picture get the "Unknown" icon.
  bool anyItem = false, anyIcon = false;
  QStringList names;
  if (player) {
    for (const std::optional<ReportItem>& item : player->finalInventory) {
      if (!item) continue;
      anyItem = true;
      anyIcon = anyIcon || icons_.index(item->icon) >= 0;
      names << QString::fromStdString(item->name);
    }
  }
  if (!anyItem) {
    finalBuild_->setText("(none)");
    return;
  }
  // The names are always in the tooltip, so the icon strip can still be read.
  finalBuild_->setToolTip(names.join(", "));
  if (!anyIcon) {
    finalBuild_->setText(names.join(", "));
    return;
  }
  // Icons side by side, 18 pixels apart.
  QPixmap strip(18 * 6, 16);
  // A new pixmap has undefined content, so it must be filled before the icons are drawn, or the
  // gaps would show it.
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  int x = 0;
  for (const std::optional<ReportItem>& item : player->finalInventory) {
    // Empty slots take no room: the icons close up, keeping their slot order.
    if (!item) continue;
    painter.drawPixmap(x, 0, icons_.pixmap(item->icon, "Unknown"));
    x += 18;
  }
  // The painter has to finish before the strip is copied.
  painter.end();
  // Cuts off the unused room and the last 2-pixel gap: three items leave x at 54 and give a strip
  // 52 pixels wide.
  finalBuild_->setPixmap(strip.copy(0, 0, std::max(x - 2, 1), 16));
}

// Kills (the map's kill texts of this killer) and deaths (with the revival), by time.
void PlayerInfoDlg::fillKillsAndDeaths(const PlayerReport& player) {
  struct Line {
    GameTime time;
    QString text;
    // In 0x00BBGGRR like the other row colours: kills get a pale green, deaths 0xCCCCFF, a pale
    // red (255, 204, 204).
    uint32_t color;
  };
  std::vector<Line> lines;
  for (const ReportEvent& event : game_->report.events)
    if (event.type == kEventHeroKill && event.playerId == player.id)
      lines.push_back({event.time, QString::fromStdString(event.text), 0xCCFFCC});
  // Deaths and revivals are paired by index. A revival that is missing, or not later than its
  // death, leaves just "Died".
  for (size_t d = 0; d < player.deathTimes.size(); ++d) {
    QString text = "Died";
    if (d < player.reviveTimes.size() && player.reviveTimes[d] > player.deathTimes[d])
      text += QString(", revived at %1").arg(timeText(player.reviveTimes[d]));
    lines.push_back({player.deathTimes[d], text, 0xCCCCFF});
  }
  // The stable sort keeps the order of adding for equal times, so a kill comes before a death at
  // the same moment.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.time < b.time; });
  for (const Line& line : lines) {
    auto* row = new QTreeWidgetItem(kills_);
    row->setText(0, timeText(line.time));
    row->setText(1, line.text);
    row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    SetRow(row, line.color, line.time);
  }
  kills_->resizeColumnToContents(0);
}

// Selects in the other list the last row that is not later than the chosen one. With items at 60,
// 120 and 300, a skill at 150 selects the item at 120, while a skill at 30 has no match and clears
// the selection. This relies on the rows being in time order.
void PlayerInfoDlg::linkSelection(QTreeWidget* from, QTreeWidget* to) {
  if (linking_ || !game_ || !game_->context.settings.syncSelect) return;
  QTreeWidgetItem* current = from->currentItem();
  if (!current) return;
  // Setting the current item below raises the other list's change signal, which calls this method
  // again. The flag makes that inner call return at once, so the user's own choice is not moved.
  linking_ = true;
  GameTime time = current->data(0, kTimeRole).toInt();
  QTreeWidgetItem* match = nullptr;
  // Searches from the end, so the first row that fits is the latest one.
  for (int i = to->topLevelItemCount(); i-- > 0 && !match;) {
    if (to->topLevelItem(i)->data(0, kTimeRole).toInt() <= time) match = to->topLevelItem(i);
  }
  if (match) {
    to->setCurrentItem(match);
    to->scrollToItem(match);
  } else {
    to->clearSelection();
    to->setCurrentItem(nullptr);
  }
  linking_ = false;
}

}  // namespace vantor
