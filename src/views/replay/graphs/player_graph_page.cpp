/*
 * Builds a fixed set of ten slot boxes around one graph and reuses it for each game. showGame maps
 * players to slots by colour, collects the lines from the virtual playerLine and teamLine, and
 * hands them to the graph in one vector: indices 0 to 9 are the slots, 10 and 11 the side totals.
 * From then on a toggled box leads to rescale, which only shows or hides lines and lets
 * setValueAxis fit the axis. A null game_ switches rescale off.
 */
#include "views/replay/graphs/player_graph_page.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/colors.h"
#include "export/game_report.h"
#include "replay/replay.h"
#include "replay/side_and_race_names.h"
#include "views/widgets/color_list.h"
#include "views/shell/desktop_context.h"
#include "views/widgets/icon_image.h"

namespace vantor {

namespace {

const char* const kColorNames[PlayerGraphPage::kSlots] = {"Blue", "Teal", "Purple",     "Yellow",     "Orange",
                                                          "Pink", "Gray", "Light Blue", "Dark Green", "Brown"};

// Colour 6 belongs to no slot, so the second row starts one higher: slot 4 gives colour 5, slot 5
// gives colour 7 and slot 9 gives colour 11.
int ColorOfSlot(int slot) { return slot < 5 ? slot + 1 : slot + 2; }

}  // namespace

PlayerGraphPage::PlayerGraphPage(const QString& title, bool withTotals, QWidget* parent)
    : ReplayPage(title, parent), withTotals_(withTotals) {
  placeholder_->hide();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  graph_ = new LineGraph;
  auto row = [&](int side) {
    auto* grid = new QHBoxLayout;
    auto* buttons = new QVBoxLayout;
    auto* all = new QPushButton("All");
    auto* none = new QPushButton("None");
    for (QPushButton* b : {all, none}) {
      b->setFlat(true);
      b->setMaximumWidth(b->fontMetrics().horizontalAdvance("None") + 16);
      buttons->addWidget(b);
    }
    connect(all, &QPushButton::clicked, [this, side] { showRow(side, true); });
    connect(none, &QPushButton::clicked, [this, side] { showRow(side, false); });
    grid->addLayout(buttons);
    // Without totals both entries of totals_ stay null, so code that walks them has to test for
    // that or for withTotals_.
    if (withTotals_) {
      totals_[static_cast<size_t>(side)] = new QCheckBox(QString("%1 total").arg(DotaSideName(side)));
      grid->addWidget(totals_[static_cast<size_t>(side)]);
      connect(totals_[static_cast<size_t>(side)], &QCheckBox::toggled, [this] { rescale(); });
    }
    for (int i = 0; i < 5; ++i) {
      const int slot = side * 5 + i;
      auto* swatch = new ColorRect(PlayerColor(ColorOfSlot(slot)));
      swatch->setFixedSize(6, 16);
      auto* icon = new ImageBox;
      icon->setFixedSize(16, 16);
      auto* box = new QCheckBox(kColorNames[slot]);
      swatches_[static_cast<size_t>(slot)] = swatch;
      heroIcons_[static_cast<size_t>(slot)] = icon;
      boxes_[static_cast<size_t>(slot)] = box;
      grid->addWidget(swatch);
      grid->addWidget(icon);
      grid->addWidget(box, 1);
      // toggled also fires when code changes the check state, which is how showRow reaches
      // rescale.
      connect(box, &QCheckBox::toggled, [this] { rescale(); });
    }
    return grid;
  };
  layout->addLayout(row(0));
  layout->addWidget(graph_, 1);
  layout->addLayout(row(1));
  save_ = new QPushButton("Save picture");
  connect(save_, &QPushButton::clicked, [this] {
    const QString path = QFileDialog::getSaveFileName(this, "Save picture", "graph.png", "PNG pictures (*.png)");
    if (!path.isEmpty() && !savePicture(path)) QMessageBox::critical(this, "Error", "Cannot write " + path);
  });
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("Hold the left mouse button over the graph to magnify it."), 1);
  bottom->addWidget(save_);
  layout->addLayout(bottom);
  // In a constructor this runs the class's own showGame, and with a null game it returns before
  // any of the pure virtual methods is called.
  showGame(nullptr);
}

void PlayerGraphPage::showGame(const ShownGame* game) {
  game_ = nullptr;  // no rescaling while the boxes are set
  slotPlayer_.fill(-1);
  for (int slot = 0; slot < kSlots; ++slot) {
    QCheckBox* box = boxes_[static_cast<size_t>(slot)];
    box->setChecked(false);
    box->setEnabled(false);
    box->setText(kColorNames[slot]);
    box->setToolTip({});
    heroIcons_[static_cast<size_t>(slot)]->setImage({});
    heroIcons_[static_cast<size_t>(slot)]->hide();
  }
  for (QCheckBox* total : totals_) {
    if (!total) continue;
    total->setChecked(false);
    total->setEnabled(false);
  }
  save_->setEnabled(false);
  // Leaving here keeps game_ null, so the emptied page ignores toggles.
  if (!game || !game->report.isDota) {
    graph_->setSeries({});
    return;
  }
  const GameReport& report = game->report;
  std::vector<GraphSeries> series(kSlots + 2);
  for (const TeamReport& team : report.teams) {
    for (uint8_t id : team.playerIds) {
      const PlayerReport* player = report.player(id);
      if (!player) continue;
      const int color = player->color;
      // A player with such a colour has no slot and gets neither a box nor a line.
      if (color < 1 || color > 11 || color == 6) continue;
      // The inverse of ColorOfSlot: colour 5 goes to slot 4, colour 7 to slot 5, colour 11 to slot
      // 9.
      const int slot = color < 6 ? color - 1 : color - 2;
      slotPlayer_[static_cast<size_t>(slot)] = id;
      QCheckBox* box = boxes_[static_cast<size_t>(slot)];
      box->setEnabled(true);
      box->setChecked(true);
      box->setText(QString::fromStdString(player->name));
      if (player->hero) {
        box->setToolTip(QString::fromStdString(player->hero->name));
        const QImage icon = IconImage(game->context.icons, player->hero->icon);
        heroIcons_[static_cast<size_t>(slot)]->setImage(icon);
        heroIcons_[static_cast<size_t>(slot)]->setVisible(!icon.isNull());
      }
      series[static_cast<size_t>(slot)] = playerLine(*player);
    }
    if (withTotals_ && team.side >= 0 && team.side < 2 && !team.playerIds.empty())
      totals_[static_cast<size_t>(team.side)]->setEnabled(true);
  }
  // playerLine has run with game_ still null, so an override must work from the player it is
  // given; teamLine runs after this point and can read game_.
  game_ = game;
  if (withTotals_) {
    for (int side = 0; side < 2; ++side) {
      series[static_cast<size_t>(kSlots + side)] = teamLine(side);
      // Matches the total boxes, which were unchecked above.
      series[static_cast<size_t>(kSlots + side)].shown = false;
    }
  }
  graph_->setSeries(std::move(series));
  const bool relTime = game->context.settings.relTime;
  const Replay& replay = game->replay;
  // The label function holds the replay by reference, so the shown game must outlive the graph's
  // use of it. With relative times the axis takes the game's start as its origin.
  graph_->setTimeAxis(report.length, relTime ? replay.gameStartTime : 0, [&replay, relTime](GameTime t) {
    return QString::fromStdString(FormatRelativeTime(replay, t, 3, relTime));
  });
  save_->setEnabled(true);
  // The toggles made while filling were ignored, so visibility and the value axis are set here
  // once.
  rescale();
}

// Disabled boxes are checked too, which is harmless because rescale asks slotPlayer_ first. Each
// box that really changes causes a rescale of its own.
void PlayerGraphPage::showRow(int side, bool shown) {
  for (int i = 0; i < 5; ++i) boxes_[static_cast<size_t>(side * 5 + i)]->setChecked(shown);
}

void PlayerGraphPage::rescale() {
  if (!game_) return;
  std::vector<uint8_t> shownPlayers;
  std::vector<int64_t> shownTotals;
  for (int slot = 0; slot < kSlots; ++slot) {
    const bool shown = slotPlayer_[static_cast<size_t>(slot)] >= 0 && boxes_[static_cast<size_t>(slot)]->isChecked();
    graph_->setShown(static_cast<size_t>(slot), shown);
    if (shown) shownPlayers.push_back(static_cast<uint8_t>(slotPlayer_[static_cast<size_t>(slot)]));
  }
  if (withTotals_) {
    for (int side = 0; side < 2; ++side) {
      const bool shown = totals_[static_cast<size_t>(side)]->isChecked();
      graph_->setShown(static_cast<size_t>(kSlots + side), shown);
      if (!shown) continue;
      for (const TeamReport& team : game_->report.teams)
        if (team.side == side) shownTotals.push_back(team.gold);
    }
  }
  // Both lists are empty when nothing is checked, so an override has to cope with that.
  setValueAxis(shownPlayers, shownTotals);
}

bool PlayerGraphPage::savePicture(const QString& path) const { return graph_->render().save(path, "PNG"); }

}  // namespace vantor
