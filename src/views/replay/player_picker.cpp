/*
 * Fills a combo box whose item data carries the player id, with 0 marking a side header. Changes
 * of the index arrive in chosen, which passes a real choice to onPicked and then onShown, or goes
 * back to previous_ for a header. While code moves the index itself, quiet_ silences chosen, and
 * that code must update previous_ on its own.
 */
#include "views/replay/player_picker.h"

#include <QHBoxLayout>

#include "core/colors.h"
#include "export/game_report.h"
#include "replay/side_and_race_names.h"
#include "views/replay/page_icons.h"
#include "views/replay/replay_page.h"

namespace vantor {

PlayerPicker::PlayerPicker(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  setMinimumContentsLength(24);
  connect(this, &QComboBox::currentIndexChanged, [this](int index) { chosen(index); });
}

PlayerPicker* PlayerPicker::AddToPage(ReplayPage& page, QBoxLayout& layout, std::function<void(int playerId)> show) {
  auto* picker = new PlayerPicker;
  // onPicked of the page is looked up at the time of the choice, so it may be set after the picker
  // is made.
  picker->onPicked = [&page](int id) {
    if (page.onPlayerPicked) page.onPlayerPicked(id);
  };
  picker->onShown = std::move(show);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(picker);
  row->addStretch(1);
  layout.addLayout(row);
  return picker;
}

void PlayerPicker::fill(const GameReport* report, const PageIcons& icons) {
  // clear and the first addItem change the current index, which would otherwise reach chosen with
  // a half-filled list.
  quiet_ = true;
  clear();
  previous_ = -1;
  setEnabled(report != nullptr);
  // The one way out that does not call onShown.
  if (!report) {
    quiet_ = false;
    return;
  }
  auto addPlayer = [&](const PlayerReport& player, const QString& text, const QIcon& icon) {
    addItem(icon, text, static_cast<int>(player.id));
    setItemData(count() - 1, ColorFromBgr(LightPlayerColor(player.color)), Qt::BackgroundRole);
  };
  if (report->isDota) {
    for (const TeamReport& team : report->teams) {
      if (team.playerIds.empty() || team.side < 0 || team.side > 1) continue;
      addItem(icons.icon(SideNamesOf(team.side).bullet), DotaSideName(team.side), 0);
      for (uint8_t id : team.playerIds) {
        const PlayerReport* player = report->player(id);
        if (!player) continue;
        QString name = QString::fromStdString(player->name);
        if (player->hero)
          addPlayer(*player, QString("%1 (%2)").arg(name, QString::fromStdString(player->hero->name)),
                    icons.icon(player->hero->icon, "Empty"));
        else
          addPlayer(*player, QString("%1 (No Hero)").arg(name), icons.icon("Empty"));
      }
    }
  } else {
    for (const PlayerReport& player : report->players) {
      addPlayer(player, QString::fromStdString(player.name), icons.icon(RaceIconName(player.detectedRace), "Empty"));
    }
  }
  // Skips the header, so a DotA list normally starts at row 1. With no player at all it stays -1,
  // and onShown gets 0.
  int first = -1;
  for (int i = 0; i < count() && first < 0; ++i)
    if (itemData(i).toInt() > 0) first = i;
  setCurrentIndex(first);
  previous_ = first;
  quiet_ = false;
  if (onShown) onShown(currentPlayer());
}

bool PlayerPicker::selectPlayer(int playerId) {
  if (playerId <= 0) return false;
  int index = findData(playerId);
  if (index < 0) return false;
  quiet_ = true;
  setCurrentIndex(index);
  previous_ = index;
  quiet_ = false;
  // Only onShown is called, not onPicked, so a page that follows another does not send the choice
  // back.
  if (onShown) onShown(playerId);
  return true;
}

int PlayerPicker::currentPlayer() const { return currentIndex() >= 0 ? currentData().toInt() : 0; }

void PlayerPicker::chosen(int index) {
  if (quiet_ || index < 0) return;
  if (itemData(index).toInt() <= 0) {
    // A header: the previous player stays.
    quiet_ = true;
    // If row 0 and row 6 are headers and row 2 was chosen, a click on row 6 returns to row 2.
    // Without quiet_ this call would report row 2 as a new choice.
    setCurrentIndex(previous_);
    quiet_ = false;
    return;
  }
  previous_ = index;
  int id = itemData(index).toInt();
  if (onPicked) onPicked(id);
  if (onShown) onShown(id);
}

}  // namespace vantor
