/*
 * Lays out the search form row by row in one grid and turns its fields into a SearchCriteria. The
 * constructor creates every widget; the "Search" button then runs search(), which has readCriteria
 * convert and check the fields. A failure shows the message, puts the focus on the field at fault
 * and leaves the dialog open, while success stores the criteria and accepts. Empty number and
 * version fields are replaced by the default ends of their ranges.
 */
#include "views/library/search_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>

#include "analysis/dota_data.h"
#include "core/local_time.h"
#include "replay/side_and_race_names.h"
#include "views/library/desktop_library.h"

namespace vantor {

namespace {

// The widgets are made without a parent; the dialog becomes their owner when the grid joins its
// layout.
QComboBox* MatchBox(const QStringList& entries) {
  auto* box = new QComboBox;
  box->addItems(entries);
  return box;
}

QLineEdit* Edit(int maxLength = 255) {
  auto* edit = new QLineEdit;
  edit->setMaxLength(maxLength);
  return edit;
}

// A QTime ends at 23:59:59, which gives 86399 * 1000 = 86,399,000, so the result fits in 32 bits.
int32_t Milliseconds(QTime time) { return (time.hour() * 3600 + time.minute() * 60 + time.second()) * 1000; }

}  // namespace

SearchDlg::SearchDlg(DesktopContext& context, QWidget* parent, std::time_t now) : QDialog(parent) {
  setWindowTitle("Search options");
  // The order of the entries matters: readCriteria casts the chosen index straight to TextMatch.
  const QStringList textModes{"Contains", "Starts with", "Matches"};
  auto* grid = new QGridLayout;
  int row = 0;
  // Captures row by reference and moves it on, so the order of the calls is the order of the rows
  // on screen.
  auto textRow = [&](const char* label, QComboBox* match, QLineEdit* edit) {
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(match, row, 1);
    grid->addWidget(edit, row, 2, 1, 3);
    ++row;
  };
  fileMatch = MatchBox(textModes);
  fileName = Edit();
  textRow("File name ", fileMatch, fileName);
  gameMatch = MatchBox(textModes);
  gameName = Edit();
  textRow("Game name ", gameMatch, gameName);
  // This list has its own order, since its index is cast to ModeMatch and not to TextMatch.
  modeMatch = MatchBox({"Contains", "Matches", "Is contained by"});
  mode = Edit();
  textRow("Game mode ", modeMatch, mode);
  for (PlayerRow& player : players) {
    player.match = MatchBox(textModes);
    player.name = Edit();
    player.name->setMinimumWidth(150);  // a whole name stays readable beside the hero list
    player.hero = makeHeroBox(context);
    grid->addWidget(new QLabel("Find player whose name "), row, 0);
    grid->addWidget(player.match, row, 1);
    grid->addWidget(player.name, row, 2);
    grid->addWidget(new QLabel(", hero is "), row, 3);
    grid->addWidget(player.hero, row, 4);
    ++row;
  }
  grid->setColumnStretch(2, 1);
  // Both ends share a nested layout across four columns, so their widths do not depend on the
  // columns of the player rows.
  auto rangeRow = [&](const char* label, QWidget* from, QWidget* to) {
    grid->addWidget(new QLabel(label), row, 0);
    auto* line = new QHBoxLayout;
    line->addWidget(from, 1);
    line->addWidget(new QLabel("and"));
    line->addWidget(to, 1);
    grid->addLayout(line, row, 1, 1, 4);
    ++row;
  };
  playersFrom = Edit(8);
  playersTo = Edit(8);
  rangeRow("Number of players is between ", playersFrom, playersTo);
  mapFrom = Edit(5);
  mapTo = Edit(5);
  rangeRow("Map version is between ", mapFrom, mapTo);
  patchFrom = Edit(5);
  patchTo = Edit(5);
  rangeRow("Patch version is between ", patchFrom, patchTo);
  lengthFrom = new QTimeEdit(QTime(0, 0, 0));
  lengthTo = new QTimeEdit(QTime(23, 59, 59));
  for (QTimeEdit* edit : {lengthFrom, lengthTo}) edit->setDisplayFormat("HH:mm:ss");
  rangeRow("Game length is between ", lengthFrom, lengthTo);
  savedFrom = new QDateEdit(QDate(1971, 1, 1));
  // std::tm counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
  const std::tm today = LocalCalendar(now);
  savedTo = new QDateEdit(QDate(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday));
  for (QDateEdit* edit : {savedFrom, savedTo}) {
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("dd/MM/yyyy");
  }
  rangeRow("Game saved between ", savedFrom, savedTo);
  grid->setColumnStretch(2, 1);

  auto* buttons = new QDialogButtonBox;
  QPushButton* searchButton = buttons->addButton("Search", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  searchButton->setDefault(true);
  // The button box's accepted signal is left unconnected, so "Search" can close the dialog only
  // through search(), after the fields have passed.
  connect(searchButton, &QPushButton::clicked, [this] { search(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

// Each entry carries a number as its data: 0 for "Any hero", -1 for a tavern heading, otherwise
// the hero's number. readCriteria reads this data, not the index, so headings do not shift the
// result.
QComboBox* SearchDlg::makeHeroBox(DesktopContext& context) {
  auto* box = new QComboBox;
  box->setIconSize(QSize(16, 16));
  box->addItem(IconPixmap(context, "Unknown"), "Any hero", 0);
  auto data = NewestDotaData(context);
  auto common = context.store ? context.store->common() : nullptr;
  // Without the hero data or the common data the box offers "Any hero" alone.
  if (data && common) {
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    for (int t = 0; t < common->TavernCount(); ++t) {
      std::vector<const HeroInfo*> heroes;
      for (int i = 1; i < data->HeroCount(); ++i) {
        const HeroInfo* hero = data->HeroByIndex(i);
        // A hero number must be above 0 to stay apart from the values of "Any hero" and the
        // headings.
        if (hero && hero->tavern == t && hero->heroNumber > 0) heroes.push_back(hero);
      }
      // A tavern without heroes gets no heading.
      if (heroes.empty()) continue;
      const TavernInfo* tavern = common->TavernByIndex(t);
      // A tavern's name is a heading, not a choice.
      box->addItem(IconPixmap(context, SideNamesOf(tavern->side ? kSentinelSide : kScourgeSide).bullet),
                   QString::fromStdString(tavern->name), -1);
      // The heading was just appended, so it is the last item; without flags it can be neither
      // selected nor enabled.
      if (model) model->item(box->count() - 1)->setFlags(Qt::NoItemFlags);
      for (const HeroInfo* hero : heroes)
        box->addItem(IconPixmap(context, hero->icon), QString::fromStdString(hero->name), hero->heroNumber);
    }
  }
  return box;
}

// Fields are checked from top to bottom and the first failure ends the reading, so one message is
// reported at a time. *field is written only on failure, and the pointer may be null.
Result<SearchCriteria> SearchDlg::readCriteria(QWidget** field) const {
  SearchCriteria c;
  auto fail = [&](const char* message, QWidget* at) -> Result<SearchCriteria> {
    if (field) *field = at;
    return Error(message);
  };
  c.fileNameMatch = static_cast<TextMatch>(fileMatch->currentIndex());
  // File name and mode are passed on as UTF-8, while game and player names are passed on as
  // UTF-16.
  c.fileName = fileName->text().toStdString();
  c.gameNameMatch = static_cast<TextMatch>(gameMatch->currentIndex());
  c.gameName = gameName->text().toStdU16String();
  c.modeMatch = static_cast<ModeMatch>(modeMatch->currentIndex());
  c.mode = mode->text().toStdString();
  for (size_t i = 0; i < players.size(); ++i) {
    c.players[i].match = static_cast<TextMatch>(players[i].match->currentIndex());
    c.players[i].name = players[i].name->text().toStdU16String();
    // Turns a heading's -1 into 0, the same value as "Any hero".
    c.players[i].heroNumber = std::max(0, players[i].hero->currentData().toInt());
  }
  auto count = [](QLineEdit* edit, int empty, int* value) {
    // Blanks around a number are dropped, so a field of spaces counts as empty.
    QString text = edit->text().trimmed();
    if (text.isEmpty()) {
      *value = empty;
      return true;
    }
    bool ok = false;
    // "-1" or "abc" clears ok and leads to the error message. The number is capped at INT32_MAX
    // before the cast so that it cannot turn negative.
    uint number = text.toUInt(&ok);
    *value = static_cast<int>(std::min<uint>(number, INT32_MAX));
    return ok;
  };
  // Empty player fields give the range 0 to 16.
  if (!count(playersFrom, 0, &c.playersFrom)) return fail("Invalid minimal player number!", playersFrom);
  if (!count(playersTo, 16, &c.playersTo)) return fail("Invalid maximal player number!", playersTo);
  // An empty field takes the given default without being parsed. Map versions pass true for
  // withLetter and patch versions pass false; when parsing fails, *value stays as it was.
  auto version = [](QLineEdit* edit, int32_t empty, bool withLetter, int32_t* value) {
    std::string text = edit->text().toStdString();
    if (text.empty()) {
      *value = empty;
      return true;
    }
    auto parsed = ParseSearchVersion(text, withLetter);
    if (parsed) *value = *parsed;
    return parsed.has_value();
  };
  // The defaults 0 and INT32_MAX leave an empty end of a version range open.
  if (!version(mapFrom, 0, true, &c.mapVersionFrom)) return fail("Invalid minimal map version!", mapFrom);
  if (!version(mapTo, INT32_MAX, true, &c.mapVersionTo)) return fail("Invalid maximal map version!", mapTo);
  if (!version(patchFrom, 0, false, &c.patchVersionFrom)) return fail("Invalid minimal patch version!", patchFrom);
  if (!version(patchTo, INT32_MAX, false, &c.patchVersionTo)) return fail("Invalid maximal patch version!", patchTo);
  c.lengthFrom = Milliseconds(lengthFrom->time());
  c.lengthTo = Milliseconds(lengthTo->time());
  const QDate from = savedFrom->date(), to = savedTo->date();
  // The range runs from the first second of one day to the last second of the other, in local
  // time. The same date in both fields therefore covers that whole day.
  c.savedFrom = LocalTimeSeconds(from.year(), from.month(), from.day(), 0, 0, 0);
  c.savedTo = LocalTimeSeconds(to.year(), to.month(), to.day(), 23, 59, 59);
  return c;
}

void SearchDlg::search() {
  // Starts as null because readCriteria sets it only when it fails.
  QWidget* field = nullptr;
  Result<SearchCriteria> read = readCriteria(&field);
  if (!read) {
    QMessageBox::critical(this, "Error", QString::fromStdString(read.error().message()));
    if (field) field->setFocus();
    return;
  }
  // Stored before accept(), so that criteria() is ready once the dialog reports success; a failed
  // or cancelled search leaves it unchanged.
  criteria_ = *read;
  accept();
}

}  // namespace vantor
