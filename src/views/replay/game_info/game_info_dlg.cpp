/*
 * Shows one replay's facts, map picture and players, and runs the commands offered on them.
 * showGame is the way in: it keeps the pointer to the game, clears the page and fills the picture,
 * the facts and the players in that order. The commands read the game later through that same
 * pointer, so the game must outlive its time on the page. Each player row stores a number holding
 * the player's id and colour, from which the clicks, the menu and the copy key find the player
 * again. The players' columns are measured once per game and fitted to the list again whenever its
 * viewport is resized.
 */
#include "views/replay/game_info/game_info_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <array>
#include <span>

#include "app/platform_defaults.h"
#include "app/wine_registry.h"
#include "core/colors.h"
#include "core/game_time.h"
#include "export/game_info_facts.h"
#include "export/game_report.h"
#include "export/report_facts.h"
#include "gamedata/game_files.h"
#include "gamedata/images/game_image.h"
#include "gamedata/images/map_minimap.h"
#include "replay/replay.h"
#include "replay/side_and_race_names.h"
#include "views/shell/desktop_context.h"
#include "views/replay/workshop/workshop_dlg.h"

namespace vantor {

namespace {

constexpr int kPictureSide = 128;
// The narrowest a text column of the players becomes when the list is short of room: a few
// letters and "...".
constexpr int kNarrowestTextColumn = 56;
// Row values keep the player's id in the top byte and a colour in the lower three. Values from
// here up mark a side's heading, so 255 cannot serve as a player id.
constexpr uint32_t kSideRow = 0xFF000000u;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A figure the map reported, or "?" for one it did not.
QString Figure(const std::optional<int32_t>& value) { return value ? QString::number(*value) : QString("?"); }

// A failed load and an empty image both become a null QImage, the one sign of "no picture" that
// the code below tests for.
QImage ImageOf(const Result<Image>& image) { return image && !image->empty() ? ToQImage(*image) : QImage(); }

QString ApmText(const PlayerReport& p) { return p.apm ? QString::number(*p.apm) : QString("?"); }

// The players' list's columns: in DotA games the heroes with their figures, in other games the
// teams. The columns are addressed by the names below; the tables list them in the same order.
enum DotaColumn {
  // The last name is not a column: it counts them and sizes kDotaColumns.
  kName, kHero, kLevel, kCost, kKills, kDeaths, kAssists, kCreeps, kDenies, kNeutrals, kLane, kApm, kLeft, kItems,
  kDotaColumnCount
};
// Starts at 1 because column 0 is kName in both layouts.
enum OtherColumn { kTeam = 1, kOtherApm, kOtherLeft, kOtherColumnCount };

// A header keeps the list's own alignment (kDefault) or is set to one side; the rows' figures are
// set to the right.
enum class Align { kDefault, kLeft, kRight };
Qt::Alignment AlignmentOf(Align align) {
  return (align == Align::kRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// One column of either layout. A column with a default figure is not tied to what the map reports,
// so it is not hidden for lack of it.
struct PlayerColumn {
  const char* title;
  Align align = Align::kDefault;
  // A figure the map reports: which one, and where the report keeps it.
  ReportedFigure figure{};
  // Null for a column whose text addDotaPlayerRow or addOtherPlayerRow writes itself; otherwise
  // addDotaPlayerRow reads the player's figure through this member pointer.
  std::optional<int32_t> PlayerReport::*value = nullptr;
};

// The array's size comes from the enum, so a new name there needs its entry here at the same
// position. A forgotten entry still compiles and leaves the last column without a title.
constexpr std::array<PlayerColumn, kDotaColumnCount> kDotaColumns = {{
    {"Name"},
    {"Hero"},
    {"Level", Align::kRight},
    {"Cost", Align::kRight},
    {"Kills", Align::kRight, kFigureKills, &PlayerReport::kills},
    {"Deaths", Align::kRight, kFigureDeaths, &PlayerReport::deaths},
    {"Assists", Align::kRight, kFigureAssists, &PlayerReport::assists},
    {"Creeps", Align::kRight, kFigureCreepKills, &PlayerReport::creepKills},
    {"Denies", Align::kRight, kFigureCreepDenies, &PlayerReport::creepDenies},
    {"Neutrals", Align::kRight, kFigureNeutralKills, &PlayerReport::neutralKills},
    {"Lane", Align::kLeft},
    {"APM", Align::kRight},
    {"Left", Align::kRight},
    {"Items", Align::kLeft},
}};
constexpr std::array<PlayerColumn, kOtherColumnCount> kOtherColumns = {{
    {"Name"},
    {"Team"},
    {"APM", Align::kRight},
    {"Left", Align::kRight},
}};

}  // namespace

// ---------------------------------------------------------------- the map picture

MapPicture::MapPicture(QWidget* parent) : QLabel(parent) {
  setFixedSize(kPictureSide, kPictureSide);
  setAlignment(Qt::AlignCenter);
  setToolTip("Click to enlarge; double-click to switch between the preview and the minimap");
}

// The preview is preferred when both pictures exist. With neither, the widget is hidden and
// showShown clears the old pixmap. The flag has to be set before showShown draws the current
// picture.
void MapPicture::setPictures(QImage preview, QImage minimap) {
  preview_ = std::move(preview);
  minimap_ = std::move(minimap);
  showsPreview_ = !preview_.isNull();
  setVisible(!preview_.isNull() || !minimap_.isNull());
  showShown();
}

void MapPicture::showShown() {
  const QImage& image = shown();
  if (image.isNull()) {
    clear();
    return;
  }
  // Scales to device pixels and then marks the pixmap with the ratio. At a ratio of 2 the picture
  // is fitted into 256 x 256 pixels and still covers 128 x 128 on the page; without the mark it
  // would be laid out at twice the size.
  const qreal ratio = devicePixelRatioF();
  QPixmap pixmap = QPixmap::fromImage(
      image.scaled(QSize(kPictureSide, kPictureSide) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  pixmap.setDevicePixelRatio(ratio);
  setPixmap(pixmap);
}

// Shows the picture at its full size, centred over the small one, for as long as the button is
// held; mouseReleaseEvent takes it away.
void MapPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || shown().isNull()) return;
  // A popup left from an earlier press goes first, so there is at most one.
  delete popup_;
  popup_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  popup_->setAttribute(Qt::WA_DeleteOnClose);
  popup_->setPixmap(QPixmap::fromImage(shown()));
  popup_->adjustSize();
  const QPoint centre = mapToGlobal(rect().center());
  popup_->move(centre - QPoint(popup_->width() / 2, popup_->height() / 2));
  popup_->show();
}

void MapPicture::mouseReleaseEvent(QMouseEvent*) {
  delete popup_;
  popup_ = nullptr;
}

// Qt delivers the second press of a double click here instead of to mousePressEvent. Since it is
// not passed on, switching the picture does not open the popup again. With only one picture there
// is nothing to switch to.
void MapPicture::mouseDoubleClickEvent(QMouseEvent*) {
  if (preview_.isNull() || minimap_.isNull()) return;
  showsPreview_ = !showsPreview_;
  showShown();
}

// ---------------------------------------------------------------- the page

GameInfoDlg::GameInfoDlg(QWidget* parent) : ReplayPage("Game Info", parent) {
  placeholder_->hide();
  auto* pageLayout = static_cast<QVBoxLayout*>(layout());
  auto* top = new QHBoxLayout;
  facts_ = new QTreeWidget(this);
  facts_->setRootIsDecorated(false);
  facts_->setHeaderLabels({"Field", "Value"});
  facts_->setHeaderHidden(true);
  facts_->setSelectionMode(QAbstractItemView::NoSelection);
  facts_->setFocusPolicy(Qt::NoFocus);
  facts_->header()->setStretchLastSection(true);
  top->addWidget(facts_, 1);
  // Kept as a member because fillFacts asks this column for its height.
  side_ = new QVBoxLayout;
  auto* side = side_;
  picture_ = new MapPicture(this);
  picture_->hide();
  side->addWidget(picture_, 0, Qt::AlignHCenter);
  watch_ = new QPushButton("Watch replay (launches WC3)", this);
  stats_ = new QPushButton("Show player stats", this);
  workshop_ = new QPushButton("Workshop", this);
  matchup_ = new QPushButton("Copy matchup", this);
  for (QPushButton* button : {watch_, stats_, workshop_, matchup_}) side->addWidget(button);
  side->addStretch(1);
  top->addLayout(side);
  pageLayout->addLayout(top, 0);

  players_ = new QTreeWidget(this);
  players_->setRootIsDecorated(false);
  players_->setItemDelegate(&delegate_);
  players_->setContextMenuPolicy(Qt::CustomContextMenu);
  // fitPlayerColumns sets the widths itself; a stretched last section would work against it.
  players_->header()->setStretchLastSection(false);
  // The list itself is watched for the copy key, its viewport for resizing; eventFilter tells the
  // two apart.
  players_->installEventFilter(this);
  players_->viewport()->installEventFilter(this);  // its width changes: the columns are fitted again
  pageLayout->addWidget(players_, 1);

  connect(watch_, &QPushButton::clicked, this, [this] { watchReplay(); });
  connect(stats_, &QPushButton::clicked, this, [this] { showPlayerStats(); });
  connect(workshop_, &QPushButton::clicked, this, [this] { openWorkshop(); });
  connect(matchup_, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(matchupText()); });
  connect(players_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
    // Side headings give -1 and are ignored. The callback may be unset, so it is tested before the
    // call.
    const int id = PlayerOfRow(row);
    if (id >= 0 && onPlayerPicked) onPlayerPicked(id);
  });
  connect(players_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) { showPlayerMenu(at); });
  // Comes last because it touches the widgets made above.
  showGame(nullptr);
}

// Unpacks the value stored by the add...Row methods: 0x0300FF00 gives player 3, and a side heading
// or no row gives -1. A row without a stored value would read as 0 and pass for player 0, so each
// new kind of row must set one.
int GameInfoDlg::PlayerOfRow(const QTreeWidgetItem* row) {
  if (!row) return -1;
  const uint32_t value = row->data(0, kRowValueRole).toUInt();
  if (value >= kSideRow) return -1;
  return static_cast<int>(value >> 24);
}

void GameInfoDlg::showGame(const ShownGame* game) {
  game_ = game;
  // The icons are loaded with the first real game and kept for the later ones; the constructor's
  // call with no game must not count as that load.
  if (game && !iconsLoaded_) {
    icons_.load(game->context.icons);
    iconsLoaded_ = true;
  }
  facts_->clear();
  players_->clear();
  const bool shown = game != nullptr;
  const bool haveCommand = game && !game->context.settings.gameCommand.empty();
  // The "not found" text needs a game on show; the empty page keeps the normal caption on a
  // disabled button.
  watch_->setText(game && !haveCommand ? "Warcraft III not found" : "Watch replay (launches WC3)");
  watch_->setEnabled(haveCommand);
  for (QPushButton* button : {workshop_, matchup_}) button->setEnabled(shown);
  stats_->setEnabled(shown && onPlayerStatsRequested);  // when the main window has a statistics view
  players_->setEnabled(shown);
  // The fill methods use game_ unchecked, so they must not be reached without a game.
  if (!game) {
    picture_->setPictures({}, {});
    return;
  }
  // The picture comes before the facts: fillFacts takes the height of the side column, and a
  // hidden picture does not count in that height.
  fillPicture();
  fillFacts();
  fillPlayers();
}

void GameInfoDlg::showFailure(const QString& text, const QString& reason) {
  // Clears and disables the page first; the rows with the message must come after it, or they
  // would be cleared too.
  showGame(nullptr);
  auto* row = new QTreeWidgetItem(facts_);
  row->setText(1, text);
  if (reason.isEmpty()) return;
  auto* why = new QTreeWidgetItem(facts_);
  why->setText(0, "Reason");
  why->setText(1, reason);
  why->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
}

void GameInfoDlg::fillFacts() {
  for (const GameFact& fact : GameInfoFacts(game_->replay, game_->report)) {
    auto* row = new QTreeWidgetItem(facts_);
    row->setText(0, Text(fact.field));
    row->setText(1, Text(fact.value));
    row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    // The whole value, for when the column is too narrow to show it.
    row->setToolTip(1, Text(fact.value));
    QFont bold = row->font(0);
    bold.setBold(true);
    row->setFont(0, bold);
  }
  facts_->resizeColumnToContents(0);
  // The list is as tall as its rows: the players below get the rest of the page.
  int height = 2 * facts_->frameWidth();
  for (int i = 0; i < facts_->topLevelItemCount(); ++i)
    height += facts_->visualItemRect(facts_->topLevelItem(i)).height();
  // as tall as the picture and the buttons beside it, or more.
  facts_->setFixedHeight(std::max(height + 4, side_->sizeHint().height()));
}

// Tries the replay's own map first. Each step may fail on its own, and any failure just leaves a
// picture null, so one of the two can be present without the other. The fallback is used only when
// both are missing.
void GameInfoDlg::fillPicture() {
  const GameReport& report = game_->report;
  const DesktopContext& context = game_->context;
  QImage preview, minimap;
  if (!context.settings.warPath.empty()) {
    if (auto mapFile = FindReplayMap(report.mapPath, context.settings.warPath)) {
      if (auto map = OpenMapFiles(*mapFile)) {
        preview = ImageOf(LoadGameImageFromArchive(**map, "war3mapPreview.tga"));
        minimap = ImageOf(LoadGameImageFromArchive(**map, "war3mapMap.blp"));
      }
    }
  }
  // A DotA map that is not on this machine: its version's minimap when the tables were made from
  // the map, else the plain drawing of the lanes that comes with the program.
  if (preview.isNull() && minimap.isNull() && report.isDota) {
    const Image* picture = context.icons.iconPicture(VersionMinimapName(report.dotaVersionText));
    if (!picture) picture = context.icons.iconPicture(kFallbackMinimapName);
    // Goes into the minimap's place, so the preview stays null and a double click has nothing to
    // switch to.
    if (picture) minimap = ToQImage(*picture);
  }
  picture_->setPictures(preview, minimap);
}

void GameInfoDlg::fillPlayers() {
  const GameReport& report = game_->report;
  // A common view of the two tables, which differ in size, so the header, hiding and measuring
  // code below serves both layouts.
  const std::span<const PlayerColumn> columns = report.isDota ? std::span<const PlayerColumn>(kDotaColumns)
                                                              : std::span<const PlayerColumn>(kOtherColumns);
  players_->setColumnCount(static_cast<int>(columns.size()));
  QStringList titles;
  for (const PlayerColumn& column : columns) titles << column.title;
  players_->setHeaderLabels(titles);
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    if (columns[static_cast<size_t>(c)].align != Align::kDefault)
      players_->headerItem()->setTextAlignment(c, AlignmentOf(columns[static_cast<size_t>(c)].align));

  if (report.isDota) {
    for (int side : {kSentinelSide, kScourgeSide}) {
      const TeamReport* team = SideTeam(report, side);
      // A side without players gets no heading.
      if (!team || team->playerIds.empty()) continue;
      addSideRow(side);
      for (uint8_t id : team->playerIds)
        if (const PlayerReport* p = report.player(id)) addDotaPlayerRow(*p);
    }
  } else {
    // Other games list the players in the report's order, without headings, and leave out those
    // who did not play.
    for (const PlayerReport& p : report.players)
      if (p.isPlaying) addOtherPlayerRow(p);
  }
  // Has to follow the filling of the rows, since it measures their content.
  for (int c = 0; c < players_->columnCount(); ++c) players_->resizeColumnToContents(c);
  // A column of a figure the game's map does not report is left out.
  for (int c = 0; c < players_->columnCount(); ++c) {
    const ReportedFigure figure = columns[static_cast<size_t>(c)].figure;
    // Set for each column in both directions, because the list is reused and an earlier game may
    // have hidden a column this one needs.
    players_->setColumnHidden(c, report.isDota && figure != ReportedFigure{} && !ListsFigure(report, figure));
  }
  players_->setColumnWidth(kName, std::max(players_->columnWidth(kName), 100));
  // Records the widths before any fitting, so that fitPlayerColumns starts from the content each
  // time and the columns can grow back when the list widens. Hidden columns are recorded too,
  // which keeps the indexes equal to the column numbers.
  contentWidths_.clear();
  for (int c = 0; c < players_->columnCount(); ++c) contentWidths_.push_back(players_->columnWidth(c));
  fitPlayerColumns();
}

// Writes an icon into a cell's text as its index between dollar signs, such as "$12$" for index
// 12.
QString GameInfoDlg::iconMarker(std::string_view name, std::string_view fallback) const {
  const IconStore& store = game_->context.icons;
  if (store.listEntries().empty()) return QString();  // no icons at all: no marker as text
  return QString("$%1$").arg(store.iconIndex(name, fallback));
}

void GameInfoDlg::addSideRow(int side) {
  const SideNames& names = SideNamesOf(side);
  auto* header = new QTreeWidgetItem(players_);
  header->setText(kName, iconMarker(names.bullet) + names.name);
  // Makes PlayerOfRow return -1, so a heading cannot be picked, copied or given a menu.
  header->setData(kName, kRowValueRole, kSideRow);
  header->setFirstColumnSpanned(false);
  QFont bold = header->font(kName);
  bold.setBold(true);
  header->setFont(kName, bold);
}

void GameInfoDlg::addDotaPlayerRow(const PlayerReport& p) {
  const GameReport& report = game_->report;
  const IconStore& store = game_->context.icons;
  auto* row = new QTreeWidgetItem(players_);
  const ReportHero* hero = HeroOf(p);
  // The marker is added only when there is a picture for it; otherwise the name stands alone.
  row->setText(kName, (hero && store.iconPicture(hero->icon) ? iconMarker(hero->icon) : QString()) + Text(p.name));
  row->setToolTip(kName, Text(p.name));  // the whole name where the column is too narrow for it
  if (!hero) {
    row->setText(kHero, "No Hero");
    // Without a hero the row gets white as its colour: id 3 stores 0x03FFFFFF, from which the id
    // still reads as 3. The remaining cells stay empty.
    row->setData(kName, kRowValueRole, (static_cast<uint32_t>(p.id) << 24) | 0xFFFFFFu);
    return;
  }
  // The mask keeps the colour out of the top byte, where it would change the id.
  row->setData(kName, kRowValueRole, (static_cast<uint32_t>(p.id) << 24) | (LightPlayerColor(p.color) & 0xFFFFFFu));
  row->setText(kHero, Text(hero->name));
  row->setToolTip(kHero, Text(hero->name));
  row->setText(kLevel, QString::number(p.level));
  row->setText(kCost, QString::number(p.buildCost));
  // Fills the columns that have a member pointer. A figure without a value shows "?" with a
  // tooltip, which keeps it apart from a real 0.
  for (int c = 0; c < static_cast<int>(kDotaColumns.size()); ++c) {
    const PlayerColumn& column = kDotaColumns[static_cast<size_t>(c)];
    if (!column.value) continue;
    row->setText(c, Figure(p.*column.value));
    if (!(p.*column.value)) row->setToolTip(c, "Not reported by this version of the map");
  }
  row->setText(kLane, Text(std::string(ReportLaneName(p.lane))));
  row->setText(kApm, ApmText(p));
  row->setText(kLeft, Text(LeaveText(report, p)));
  row->setText(kItems, itemsText(p));
  for (int c = 0; c < static_cast<int>(kDotaColumns.size()); ++c)
    if (kDotaColumns[static_cast<size_t>(c)].align == Align::kRight) row->setTextAlignment(c, AlignmentOf(Align::kRight));
}

void GameInfoDlg::addOtherPlayerRow(const PlayerReport& p) {
  const IconStore& store = game_->context.icons;
  auto* row = new QTreeWidgetItem(players_);
  const char* race = RaceIconName(p.race);
  row->setText(kName, (store.iconPicture(race) ? iconMarker(race) : QString()) + Text(p.name));
  row->setToolTip(kName, Text(p.name));
  // Teams count from 0 in the report and from 1 on the page.
  row->setText(kTeam, QString("Team %1").arg(p.team + 1));
  row->setText(kOtherApm, ApmText(p));
  row->setText(kOtherLeft, Text(LeaveText(game_->report, p)));
  for (int c = 0; c < static_cast<int>(kOtherColumns.size()); ++c)
    if (kOtherColumns[static_cast<size_t>(c)].align == Align::kRight) row->setTextAlignment(c, AlignmentOf(Align::kRight));
  row->setData(kName, kRowValueRole, (static_cast<uint32_t>(p.id) << 24) | (LightPlayerColor(p.color) & 0xFFFFFFu));
}

// The six slots as icons; as names when this machine has no pictures of them (they come from the
// game's files when the tables are made).
QString GameInfoDlg::itemsText(const PlayerReport& p) const {
  // Builds the icon text and the name list in one pass, because whether any item has a picture is
  // known only at the end.
  const IconStore& store = game_->context.icons;
  QString icons;
  QStringList names;
  bool pictures = false;
  for (const std::optional<ReportItem>& item : p.finalInventory) {
    if (!item) {
      if (game_->context.settings.emptySlots) icons += iconMarker("EmptySlot");
      continue;
    }
    // One item with a picture is enough to choose the icons; the others then fall back to the
    // "Unknown" icon.
    pictures = pictures || store.iconPicture(item->icon);
    icons += iconMarker(item->icon.empty() ? std::string_view("Unknown") : std::string_view(item->icon), "Unknown");
    names << (item->name.empty() ? QString("?") : Text(item->name));
  }
  return pictures ? icons : names.join(", ");
}

void GameInfoDlg::fitPlayerColumns() {
  // A resize can arrive with no game on show, or while fillPlayers has changed the column count
  // but not yet measured the columns; the old widths must not be applied then.
  if (!game_ || contentWidths_.size() != static_cast<size_t>(players_->columnCount())) return;
  // Every column as wide as its content while the list has the room. When it has not, the text
  // columns give up room, the hero's name first (his icon stands beside the player's name), then
  // the player's name, each down to a few letters with the whole text in its tooltip: the figures
  // and the six item icons at the right end stay in view.
  int excess = -players_->viewport()->width();
  for (int c = 0; c < players_->columnCount(); ++c) {
    if (players_->isColumnHidden(c)) continue;
    players_->setColumnWidth(c, contentWidths_[static_cast<size_t>(c)]);
    excess += contentWidths_[static_cast<size_t>(c)];
  }
  const std::vector<int> giving = game_->report.isDota ? std::vector<int>{kHero, kName} : std::vector<int>{kName};
  // With a viewport of 600 and content of 680 the excess is 80. A hero column of 120 that may
  // shrink to 56 gives 64, and a name column of 100 gives the last 16 and becomes 84. If both
  // reach their limit first, the rest stays as excess and the list is wider than its viewport.
  for (int c : giving) {
    if (excess <= 0) break;
    const int content = contentWidths_[static_cast<size_t>(c)];
    // Capped by the content, so a column already narrower than the limit gives nothing and is not
    // widened.
    const int narrowest = std::min(content, std::max(players_->header()->sectionSizeHint(c), kNarrowestTextColumn));
    const int given = std::min(excess, content - narrowest);
    players_->setColumnWidth(c, content - given);
    excess -= given;
  }
}

QString GameInfoDlg::matchupText() const {
  if (!game_) return {};
  const DotaDataStore* store = game_->context.store;
  // The local shared pointer keeps the data alive during the call below. Without a store,
  // MatchupText gets a null pointer.
  std::shared_ptr<const DotaCommonData> common = store ? store->common() : nullptr;
  return Text(MatchupText(game_->report, common.get()));
}

void GameInfoDlg::watchReplay() {
  if (!game_) return;
  const SettingsValues& settings = game_->context.settings;
  // The game runs under Wine and needs the replay's path in Windows form. The first element is the
  // program, the others are its arguments.
  std::vector<std::string> args = ExpandLaunchCommand(settings.gameCommand, UnixPathToWinePath(game_->path));
  if (args.empty()) return;
  if (settings.viewWindow) args.push_back("-window");
  const QString program = Text(args.front());
  QStringList arguments;
  for (size_t i = 1; i < args.size(); ++i) arguments << Text(args[i]);
  // The program is started directly with its arguments; no shell ever sees the replay's path.
  const bool found = QFileInfo(program).isExecutable() || !QStandardPaths::findExecutable(program).isEmpty();
  // The program may be given as a path or as a name on the search path. A start that fails after
  // this check gives the same message. Started detached, the game does not depend on this program
  // staying open.
  if (!found || !QProcess::startDetached(program, arguments)) {
    QMessageBox::warning(this, "Error",
                         QString("Warcraft III could not be started: \"%1\" was not found. Check the game command "
                                 "in the settings.")
                             .arg(program));
  }
}

void GameInfoDlg::showPlayerStats() {
  if (!game_ || !onPlayerStatsRequested) return;
  // Takes the selected player. With no selection, or with a side heading selected, it falls back
  // to the first human who played; if there is none, nothing happens.
  int id = PlayerOfRow(players_->currentItem());
  const PlayerReport* player = id >= 0 ? game_->report.player(static_cast<uint8_t>(id)) : nullptr;
  if (!player) {
    for (const PlayerReport& p : game_->report.players)
      if (p.isPlaying && !p.isComputer) {
        player = &p;
        break;
      }
  }
  if (player) onPlayerStatsRequested(player->name);
}

void GameInfoDlg::openWorkshop() {
  if (!game_) return;
  WorkshopDlg dialog(game_->replay, game_->path, this);
  // An accepted dialog turns the button off until the next showGame turns it on again.
  if (dialog.exec() == QDialog::Accepted) workshop_->setEnabled(false);
}

// An id the report does not know leaves the clipboard as it was.
void GameInfoDlg::copyStats(int playerId) {
  if (!game_ || playerId < 0) return;
  if (const PlayerReport* p = game_->report.player(static_cast<uint8_t>(playerId)))
    QApplication::clipboard()->setText(Text(PlayerStatsLine(game_->report, *p)));
}

void GameInfoDlg::showPlayerMenu(const QPoint& at) {
  const int id = PlayerOfRow(players_->itemAt(at));
  if (id < 0 || !game_) return;
  const PlayerReport* p = game_->report.player(static_cast<uint8_t>(id));
  if (!p) return;
  QMenu menu(this);
  QAction* build = menu.addAction("Show build");
  QFont bold = build->font();
  // Bold marks the default action: activating a row calls the same callback.
  bold.setBold(true);
  build->setFont(bold);
  QAction* actions = menu.addAction("Show actions");
  menu.addSeparator();
  QAction* name = menu.addAction("Copy name");
  QAction* stats = menu.addAction("Copy stats");
  QAction* find = nullptr;
  if (onFindGames) {  // the library search by player, when the main window offers it
    menu.addSeparator();
    find = menu.addAction("Find games");
    find->setEnabled(id < 128);
  }
  // The position is in viewport coordinates, so the viewport maps it; mapping through the list
  // would ignore the header's height. The result is null when the menu is dismissed.
  QAction* chosen = menu.exec(players_->viewport()->mapToGlobal(at));
  if (chosen == build && onPlayerPicked) onPlayerPicked(id);
  if (chosen == actions && onShowActions) onShowActions(id);
  if (chosen == name) QApplication::clipboard()->setText(Text(p->name));
  if (chosen == stats) copyStats(id);
  // The test of find matters: without that entry, a dismissed menu would compare null with null
  // and start a search.
  if (find && chosen == find) onFindGames(Text(p->name));
}

bool GameInfoDlg::eventFilter(QObject* watched, QEvent* event) {
  // Not consumed: the event goes on to the base class so the list still handles its own resize.
  if (watched == players_->viewport() && event->type() == QEvent::Resize) fitPlayerColumns();
  // Ctrl+C on a player copies his figures (the list would copy the cell's text).
  if (watched == players_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) && game_ && game_->report.isDota &&
      PlayerOfRow(players_->currentItem()) >= 0) {
    // Accepting the ShortcutOverride makes Qt send the keys on as a KeyPress instead of triggering
    // a shortcut elsewhere. Copying only on the KeyPress does it once per stroke. On a side
    // heading or outside DotA the list's own copying stays in effect.
    if (event->type() == QEvent::KeyPress) copyStats(PlayerOfRow(players_->currentItem()));
    event->accept();
    return true;
  }
  return ReplayPage::eventFilter(watched, event);
}

}  // namespace vantor
