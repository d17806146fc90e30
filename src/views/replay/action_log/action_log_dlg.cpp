/*
 * Reads a replay's commands into a log and shows them as a list that can be searched and copied,
 * with small object icons drawn in the command column. Showing a game resets the page and loads at
 * once if the page is visible; otherwise the show event starts the load. Loading looks for the
 * map, opens the game's archives, reads the replay, then lends the log, the map and the layered
 * files to the model and the delegate as plain pointers. Those pointers must be cleared before
 * their owners go, which reset and the destructor do. Searching and copying work on the same log
 * and do nothing until a load has succeeded.
 */
#include "views/replay/action_log/action_log_dlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/action_log_map.h"
#include "core/text.h"
#include "export/game_report.h"
#include "gamedata/game_files.h"
#include "gamedata/images/game_image.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/layered_file_source.h"
#include "views/replay/action_log/action_log_model.h"
#include "views/widgets/color_list.h"
#include "views/shell/desktop_context.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// The object id a bracketed token names: each character shifted in as the lowest byte, so the
// last four count.
ObjectId TokenId(std::string_view token) {
  // "A01B" gives 0x41303142. With a longer token the earlier characters are shifted out at the
  // top, so "xA01B" gives the same id. The cast to uint8_t keeps a negative char from setting the
  // higher bits.
  uint32_t id = 0;
  for (char c : token) id = (id << 8) | static_cast<uint8_t>(c);
  return ObjectId(id);
}

}  // namespace

// Draws the command column with the icons of the map's objects: "[", the icon, the object's name
// and "]" for every bracketed id that names an object of the map. The icons are read from the
// game's files and the map when first drawn, and kept by their image path.
class ActionLogDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Both pointers are borrowed. The icon cache is dropped because the same image path can hold
  // another picture in another map.
  void setMap(const ActionLogMap* map, const FileSource* files) {
    map_ = map;
    files_ = files;
    icons_.clear();
  }
  void setRaw(bool raw) { raw_ = raw; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Without a map, with raw codes on, or in the other columns, the model's own text is drawn the
    // ordinary way.
    if (!map_ || raw_ || index.column() != ActionLogModel::kText) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const std::string raw = index.data(ActionLogModel::kRawTextRole).toString().toStdString();
    // Drops the player id digits in front of the line. The size check matters because substr(3)
    // throws on a shorter string. The view points into raw, which lives until the end of the call.
    std::string_view body = raw.size() >= 3 ? std::string_view(raw).substr(3) : std::string_view();
    // The background and selection as the style draws them, then the text in pieces.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    // The text was emptied first, so the style draws only the background and selection, and the
    // line does not appear twice.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    painter->setClipRect(opt.rect);
    QFontMetrics metrics(opt.font);
    int x = opt.rect.left() + 4;
    // Draws one piece at x and moves x past it, so pieces and icons follow each other from left to
    // right.
    auto text = [&](std::string_view piece) {
      if (piece.empty()) return;
      QString s = QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
      int w = metrics.horizontalAdvance(s);
      painter->drawText(QRect(x, opt.rect.top(), w + 1, opt.rect.height()), Qt::AlignVCenter | Qt::TextSingleLine, s);
      x += w;
    };
    // start is the first character not yet drawn. For "Use [A01B] now" the bracket opens at 4 and
    // closes at 9: "Use [" is drawn, then the icon and the name, and start becomes 9, so "] now"
    // is left for the next piece.
    size_t start = 0;
    for (size_t open = body.find('['); open != std::string_view::npos; open = body.find('[', open + 1)) {
      size_t close = body.find(']', open + 1);
      if (close == std::string_view::npos) break;
      ObjectId id = TokenId(body.substr(open + 1, close - open - 1));
      std::optional<std::string_view> name = map_->objectName(id);
      // An unknown id leaves start where it was, so its brackets and code are drawn as plain text
      // with the next piece.
      if (!name) continue;
      text(body.substr(start, open + 1 - start));
      QPixmap icon = iconOf(id);
      if (!icon.isNull()) {
        // One pixel of space on each side of the 16-pixel icon makes the step of 18.
        painter->drawPixmap(x + 1, opt.rect.center().y() - 8, icon);
        x += 18;
      }
      text(*name);
      start = close;
      open = close;
    }
    text(body.substr(start));
    painter->restore();
  }

 private:
  // Looks in the cache first, under the path in lower case, so spellings that differ only in case
  // share one picture. An object without art, or a missing file source, gives a null pixmap, and
  // paint then draws the name alone.
  QPixmap iconOf(ObjectId id) const {
    std::string art(map_->objectArt(id));
    if (art.empty() || !files_) return {};
    std::string key = AsciiLowerCopy(art);
    auto found = icons_.find(key);
    if (found != icons_.end()) return found->second;
    QPixmap pixmap;
    if (Result<Image> image = LoadGameImage(*files_, art))
      pixmap = QPixmap::fromImage(ToQImage(ReduceToIcon(*image, 16, 0.16)));
    icons_.emplace(key, pixmap);  // a picture that cannot be read is not tried again
    return pixmap;
  }

  const ActionLogMap* map_ = nullptr;
  const FileSource* files_ = nullptr;
  bool raw_ = false;
  // Mutable because paint is const but fills the cache as it meets new icons.
  mutable std::unordered_map<std::string, QPixmap> icons_;
};

ActionLogDlg::ActionLogDlg(QWidget* parent) : ReplayPage("Action Log", parent) {
  placeholder_->hide();
  // The cast is not checked: the base page must have installed a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  load_ = new QPushButton("Load actions");
  raw_ = new QCheckBox("Show raw codes");
  status_ = new QLabel;
  // Error texts and map paths are shown as they are, so characters that look like markup are not
  // interpreted.
  status_->setTextFormat(Qt::PlainText);
  auto* row1 = new QHBoxLayout;
  row1->addWidget(load_);
  row1->addWidget(raw_);
  row1->addWidget(status_, 1);
  layout->addLayout(row1);

  mode_ = new QComboBox;
  // find casts the index of the chosen entry to ActionSearchMode, so the order here must match
  // that enum.
  mode_->addItems({"Text contains", "Text equals", "Text starts with"});
  players_ = new QComboBox;
  // The box takes its width from the 24 characters set below, not from its longest entry.
  players_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  players_->setMinimumContentsLength(24);
  findNext_ = new QPushButton("Find next");
  findPrev_ = new QPushButton("Find prev");
  auto* row2 = new QHBoxLayout;
  row2->addWidget(mode_);
  row2->addWidget(players_, 1);
  row2->addWidget(findNext_);
  row2->addWidget(findPrev_);
  layout->addLayout(row2);
  search_ = new QLineEdit;
  search_->setPlaceholderText("Search the lines");
  layout->addWidget(search_);

  model_ = new ActionLogModel(this);
  delegate_ = new ActionLogDelegate(this);
  list_ = new QTreeView;
  list_->setRootIsDecorated(false);
  // Lets the view work out positions from one row's height instead of measuring each row of a long
  // log.
  list_->setUniformRowHeights(true);
  list_->setItemsExpandable(false);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setModel(model_);
  list_->setItemDelegate(delegate_);
  list_->header()->setStretchLastSection(true);
  list_->setColumnWidth(ActionLogModel::kTime, 60);
  list_->setColumnWidth(ActionLogModel::kPlayer, 120);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(list_, 1);

  auto* copy = new QAction("Copy", list_);
  copy->setShortcut(QKeySequence::Copy);
  // The shortcut acts only while the list has the focus, so the search field keeps its own copy
  // key.
  copy->setShortcutContext(Qt::WidgetShortcut);
  list_->addAction(copy);
  connect(copy, &QAction::triggered, [this] { copySelection(); });
  connect(list_, &QWidget::customContextMenuRequested, [this, copy](const QPoint& at) {
    if (!map_ && !loaded_) return;
    if (list_->selectionModel()->selectedRows().isEmpty()) return;
    QMenu menu;
    menu.addAction(copy);
    menu.setDefaultAction(copy);
    menu.exec(list_->viewport()->mapToGlobal(at));
  });
  connect(load_, &QPushButton::clicked, [this] { loadActions(); });
  // The model and the delegate must agree on the raw setting. The view does not watch the
  // delegate, so the repaint is asked for here.
  connect(raw_, &QCheckBox::toggled, [this](bool on) {
    delegate_->setRaw(on);
    model_->setRaw(on);
    list_->viewport()->update();
  });
  connect(findNext_, &QPushButton::clicked, [this] { find(false); });
  connect(findPrev_, &QPushButton::clicked, [this] { find(true); });
  connect(search_, &QLineEdit::returnPressed, [this] { find(false); });
  reset();
}

// The owned log, map and files are destroyed before the base class deletes the child model and
// delegate, so both must let go of them first.
ActionLogDlg::~ActionLogDlg() {
  // The model and the delegate point into the log and the map.
  model_->setLog(nullptr, nullptr, nullptr, true);
  delegate_->setMap(nullptr, nullptr);
}

// Empties the page in the reverse order of loading. The model and delegate drop their pointers
// first, then the layered files go before the map and the archives they were built from.
void ActionLogDlg::reset() {
  model_->setLog(nullptr, nullptr, nullptr, true);
  delegate_->setMap(nullptr, nullptr);
  layered_.reset();
  map_.reset();
  gameFiles_.reset();
  log_.clear();
  loaded_ = false;
  players_->clear();
  status_->clear();
  setSearchEnabled(false);
  list_->setEnabled(false);
  load_->setText("Load actions");
  load_->setEnabled(game_ != nullptr);
}

void ActionLogDlg::setSearchEnabled(bool enabled) {
  // The list type is spelled out because the widgets have different pointer types, from which none
  // could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{players_, mode_, search_, findNext_, findPrev_})
    w->setEnabled(enabled);
}

// game_ is set before the reset, which reads it to decide whether the load button is enabled. The
// pointer is borrowed and used again by later loads, searches and copies.
void ActionLogDlg::showGame(const ShownGame* game) {
  game_ = game;
  if (game_) icons_.update(game_->context.icons);
  reset();
  if (game_ && isVisible()) loadActions();
}

// A load leaves the button disabled whether it succeeded or failed, so coming back to the page
// does not read the same replay again. The next showGame enables it.
void ActionLogDlg::showEvent(QShowEvent* event) {
  ReplayPage::showEvent(event);
  // The lines are read when the page is first looked at, not with every replay opened.
  if (game_ && !loaded_ && load_->isEnabled()) loadActions();
}

bool ActionLogDlg::loadActions() {
  if (!game_) return false;
  load_->setEnabled(false);
  load_->setText("Loading...");
  // Clears what an earlier load left. It also enables the button and restores its caption, which
  // is why both are set again below.
  reset();
  load_->setEnabled(false);
  load_->setText("Loading...");
  // The map, to name its objects: under the Warcraft III folder as the game stored its path.
  const std::string& warPath = game_->context.settings.warPath;
  const std::string& mapPath = game_->report.mapPath;
  QString mapNote;
  std::optional<fs::path> mapFile = FindReplayMap(mapPath, fs::path(warPath));
  if (mapFile) {
    if (!warPath.empty()) {
      Result<std::unique_ptr<FileSource>> files = OpenGameFiles(fs::path(warPath));
      // Archives that cannot be opened are not an error: the map is then opened without them.
      gameFiles_ = files ? std::move(*files) : nullptr;
    }
    map_ = ActionLogMap::Open(*mapFile, gameFiles_.get());
  }
  // Covers a map that was not found as well as one that could not be opened. Loading goes on
  // without object names, and the note is added to the line count at the end.
  if (!map_) mapNote = QString("Could not locate the map at %1.").arg(QString::fromStdString(mapPath));
  // On failure the model has not been given the log and loaded_ is still false, so find and
  // copyText return nothing.
  if (!reader_.readFile(game_->path, map_.get(), log_)) {
    status_->setText(QString::fromStdString(reader_.errorText()));
    load_->setText("Failed");
    return false;
  }
  if (map_) {
    auto files = std::make_unique<LayeredFileSource>();
    if (gameFiles_) files->addLayer(*gameFiles_);
    files->addLayer(map_->mapFiles());
    // The delegate gets the plain pointer before ownership moves to layered_; moving a unique_ptr
    // does not change the address of its object.
    delegate_->setMap(map_.get(), files.get());
    layered_ = std::move(files);
  }
  list_->setUpdatesEnabled(false);
  model_->setLog(&log_, &game_->replay, map_.get(), game_->context.settings.relTime);
  list_->setUpdatesEnabled(true);
  list_->setEnabled(true);
  fillPlayerBox();
  setSearchEnabled(true);
  loaded_ = true;
  load_->setText("Done");
  QString note = QString("%1 lines").arg(log_.lines.size());
  if (!mapNote.isEmpty()) note += "  " + mapNote;
  status_->setText(note);
  return true;
}

void ActionLogDlg::fillPlayerBox() {
  players_->clear();
  PlayerBoxTeams teams;
  const GameReport& report = game_->report;
  for (const TeamReport& team : report.teams) (team.side == 0 ? teams.sentinel : teams.scourge) = team.playerIds;
  // Only players with a hero get a hero entry; the others are left out of teams.heroes.
  for (const PlayerReport& player : report.players) {
    if (!player.hero) continue;
    teams.heroes[player.id].name = Utf8ToUtf16(player.hero->name);
    teams.heroes[player.id].icon = player.hero->icon;
  }
  for (const PlayerBoxEntry& entry : MakePlayerBoxEntries(game_->replay, &teams)) {
    // The entry's value is stored as item data, which find reads back as the player to search for.
    players_->addItem(icons_.icon(entry.icon, "Empty"), QString::fromStdU16String(entry.text), entry.value);
    if (entry.color) {
      // The player's colour lightened, as the other lists shade player rows.
      QColor c = ColorFromBgr(*entry.color);
      // Each channel is one third of the player's colour and two thirds white, 510 being twice
      // 255. Pure red (255, 0, 0) becomes (255, 170, 170).
      players_->setItemData(players_->count() - 1,
                            QColor((c.red() + 510) / 3, (c.green() + 510) / 3, (c.blue() + 510) / 3),
                            Qt::BackgroundRole);
    }
  }
  players_->setCurrentIndex(0);
}

// Follows the same relTime setting that the model is given, so copied times are counted from the
// game's start when that is on and from 0 otherwise.
GameTime ActionLogDlg::timeOrigin() const {
  return game_ && game_->context.settings.relTime ? game_->replay.gameStartTime : 0;
}

std::optional<int> ActionLogDlg::find(bool backward) {
  if (!loaded_) return std::nullopt;
  ActionSearch search;
  // An empty choice has index -1, which max turns into the first mode.
  search.mode = static_cast<ActionSearchMode>(std::max(0, mode_->currentIndex()));
  search.text = search_->text().toStdString();
  search.player = players_->currentIndex() >= 0 ? players_->currentData().toInt() : -1;
  search.backward = backward;
  // The topmost selected row is the starting point in both directions. selectedRows promises no
  // order, so rows 7, 3 and 5 must be compared to get 3. Without a selection the value stays
  // empty.
  std::optional<size_t> selected;
  QModelIndexList rows = list_->selectionModel()->selectedRows();
  for (const QModelIndex& row : rows)
    if (!selected || static_cast<size_t>(row.row()) < *selected) selected = static_cast<size_t>(row.row());
  std::optional<size_t> found = FindActionLine(log_, search, selected, map_.get());
  if (!found) {
    status_->setText("Nothing found!");
    return std::nullopt;
  }
  status_->clear();
  QModelIndex index = model_->index(static_cast<int>(*found), 0);
  list_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Moves the current row without touching the selection just made, so the arrow keys go on from
  // the line found.
  list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  list_->scrollTo(index);
  // With the focus in the list, the Copy shortcut works on the found line straight away.
  list_->setFocus();
  return static_cast<int>(*found);
}

QString ActionLogDlg::copyText() const {
  if (!loaded_) return {};
  std::vector<size_t> selected;
  for (const QModelIndex& row : list_->selectionModel()->selectedRows())
    selected.push_back(static_cast<size_t>(row.row()));
  // The selection comes in no fixed order; sorting puts the copied lines in the order of the log.
  std::sort(selected.begin(), selected.end());
  return QString::fromStdString(ActionLogCopyText(log_, selected, model_->raw(), map_.get(), timeOrigin()));
}

void ActionLogDlg::copySelection() {
  QString text = copyText();
  // With nothing to copy, the clipboard keeps what it held.
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

}  // namespace vantor
