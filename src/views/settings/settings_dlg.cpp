/*
 * Builds the settings view with its "General" and "Replay" tabs and keeps the controls and
 * context_.settings in step. A user's edit changes the setting at once and calls changed(), which
 * passes the values to the config; save(), run every ten seconds by the timer after an update
 * check step, saves the config. The helpers that create fields and boxes also add a function to
 * refills_, and refill() runs these to show the settings again, at the start and after a reset.
 * Other views learn of changes through callbacks, which may be unset.
 */
#include "views/settings/settings_dlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "app/library/browser/detail_columns.h"
#include "app/library/copying/copy_name.h"
#include "app/platform_defaults.h"
#include "views/settings/chat_preview.h"
#include "views/shell/replay_association.h"

namespace vantor {

namespace {

// Colours are stored with red in the lowest byte, so 0x00FF8000 reads as red 0, green 128, blue
// 255.
QColor ToQColor(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
// The inverse of ToQColor: red 255, green 128, blue 0 gives 0x000080FF. The alpha value is
// dropped.
int32_t ToBgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The button is made without a parent; the layout it is added to gives it one. The action is moved
// into the connection and lives as long as the button.
QPushButton* Button(const char* text, std::function<void()> action) {
  auto* button = new QPushButton(text);
  QObject::connect(button, &QPushButton::clicked, [action = std::move(action)] { action(); });
  return button;
}

// The defaults the platform gives (game and replay folders), found once per run.
const PlatformDefaults& Platform() {
  static const PlatformDefaults platform = FindPlatformDefaults(WineSetup::FromEnvironment());
  return platform;
}

}  // namespace

// Gives folder texts one form: forward slashes and a single slash at the end. "C:\Games\\" becomes
// "C:/Games//" and then "C:/Games/". An empty text stays empty, so "no folder" does not turn into
// the root, and double slashes inside the path are left alone.
std::string NormalizeFolderText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  while (out.size() > 1 && out.ends_with("//")) out.pop_back();
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

// The tabs come first because building them fills refills_; the refill() below then puts the
// current values into the controls.
SettingsDlg::SettingsDlg(DesktopContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(generalTab(), "General");
  tabs_->addTab(replayTab(), "Replay");
  layout->addWidget(tabs_, 1);
  auto* buttons = new QHBoxLayout;
  cacheAllButton_ = Button("Cache all replays", [this] {
    // The callback is looked up at the click, not when the button is made, since its owner can set
    // it only after construction.
    if (onCacheAll) onCacheAll();
  });
  buttons->addWidget(cacheAllButton_);
  buttons->addWidget(Button("Reset to default", [this] { resetToDefaults(); }));
  updatesButton_ = Button("Look for updates", [this] { lookForUpdates(); });
  buttons->addWidget(updatesButton_);
  buttons->addWidget(Button("Readme", [this] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(context_.folder.file("readme.txt").string())));
  }));
  buttons->addWidget(Button("About...", [this] {
    if (onAbout) onAbout();
  }));
  buttons->addStretch(1);
  layout->addLayout(buttons);
  refill();
  saveTimer_.setInterval(10000);
  QObject::connect(&saveTimer_, &QTimer::timeout, [this] { timerStep(); });
  saveTimer_.start();
  // The version is already known here, so the dialog is opened without a fetch of its own.
  automaticCheck_.onNewerVersion = [this](VersionNumber latest) { showUpdates(false, latest); };
  // The first automatic check starts with the program, not ten seconds later.
  QTimer::singleShot(0, this, [this] { automaticCheck_.tick(); });
}

// The check goes first, so a day it marks in "lastUpdate" is saved in the same step.
void SettingsDlg::timerStep() {
  automaticCheck_.tick();
  save();
}

void SettingsDlg::lookForUpdates() {
  if (context_.settings.updateVersionUrl.empty()) return;
  showUpdates(true, 0);
}

void SettingsDlg::showUpdates(bool fetchFirst, VersionNumber knownLatest) {
  if (updates_) updates_->close();  // one check at a time
  updates_ = new UpdateDlg(context_.settings, fetchFirst, knownLatest, window());
  // The dialog deletes itself once closed. open() returns at once, so the timer's steps go on
  // while it is shown.
  updates_->setAttribute(Qt::WA_DeleteOnClose);
  updates_->open();
}

// Returns whether the config could be saved. The values are copied into it first, so it holds the
// latest settings.
bool SettingsDlg::save() {
  SaveSettingsValues(context_.settings, context_.config);
  return context_.config.Save();
}

// Runs on every edit, even on each key typed, so it does not call the config's Save(); the timer's
// save() does that.
void SettingsDlg::changed() { SaveSettingsValues(context_.settings, context_.config); }

// Runs the functions in the order they were added. They read the settings and set controls, which
// must not count as edits: text fields listen to textEdited, which setText() does not emit, and
// the check boxes compare with the setting first.
void SettingsDlg::refill() {
  for (auto& refill : refills_) refill();
}

// The order matters: the config is reset, the settings are loaded from it, and then the controls
// and listeners follow. Both callbacks are called here because refill() finds the settings already
// changed, so the check boxes' own handlers return early.
void SettingsDlg::resetToDefaults() {
  context_.config.ResetToDefaults();
  LoadSettingsValues(context_.config, context_.settings, SettingsLoad::kReset);
  refill();
  if (onReplayFolderChanged) onReplayFolderChanged();
  if (onListSettingsChanged) onListSettingsChanged();
}

// Ties a check box to the bool setting that the member pointer names. A box in column 0 spans four
// columns, one elsewhere takes a single column.
QCheckBox* SettingsDlg::addCheck(QGridLayout* grid, int row, int column, const char* label,
                                 bool SettingsValues::*field) {
  auto* box = new QCheckBox(label);
  grid->addWidget(box, row, column, 1, column == 0 ? 4 : 1);
  QObject::connect(box, &QCheckBox::toggled, [this, field](bool on) {
    // refill() also triggers toggled, but then the setting already has this value and nothing is
    // stored or reported.
    if (context_.settings.*field == on) return;
    context_.settings.*field = on;
    changed();
    // Of the settings bound through this helper, showDetails is the one that changes the folder
    // list, so its listener is told.
    if (field == &SettingsValues::showDetails && onListSettingsChanged) onListSettingsChanged();
  });
  refills_.push_back([this, box, field] { box->setChecked(context_.settings.*field); });
  return box;
}

// Ties a field to a whole-number setting, which changes with each accepted key.
QLineEdit* SettingsDlg::addNumber(QGridLayout* grid, int row, const char* label, int32_t SettingsValues::*field) {
  grid->addWidget(new QLabel(label), row, 0, 1, 2);
  auto* edit = new QLineEdit;
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("000000000") + 12);
  grid->addWidget(edit, row, 2);
  // A number above 0 is taken; anything else puts the current value back.
  QObject::connect(edit, &QLineEdit::textEdited, [this, edit, field](const QString& text) {
    bool ok = false;
    // Blanks around the number are allowed. With 30 stored, typing "30x" fails the conversion and
    // the field shows 30 again; 0 and negative numbers are refused the same way.
    int value = text.trimmed().toInt(&ok);
    if (ok && value > 0) {
      context_.settings.*field = value;
      changed();
    } else {
      edit->setText(QString::number(context_.settings.*field));
    }
  });
  refills_.push_back([this, edit, field] { edit->setText(QString::number(context_.settings.*field)); });
  return edit;
}

// Ties a field to a text setting and stores the text as typed with each key, empty included. The
// field takes at most 255 characters.
QLineEdit* SettingsDlg::addText(QGridLayout* grid, int row, const char* label, std::string SettingsValues::*field) {
  grid->addWidget(new QLabel(label), row, 0);
  auto* edit = new QLineEdit;
  edit->setMaxLength(255);
  grid->addWidget(edit, row, 1, 1, 3);
  QObject::connect(edit, &QLineEdit::textEdited, [this, field](const QString& text) {
    context_.settings.*field = text.toStdString();
    changed();
  });
  refills_.push_back([this, edit, field] { edit->setText(QString::fromStdString(context_.settings.*field)); });
  return edit;
}

// "Warcraft III folder:" with its field, "Reset" (the folder found in the Wine prefix) and
// "Browse...".
void SettingsDlg::addWarcraftFolderRows(QGridLayout* grid, int& row) {
  // row is passed by reference and left at the next free row, so the caller can go on from there.
  grid->addWidget(new QLabel("Warcraft III folder:"), row++, 0, 1, 4);
  auto* warPath = new QLineEdit;
  warPath->setMaxLength(255);
  grid->addWidget(warPath, row, 0, 1, 2);
  QObject::connect(warPath, &QLineEdit::textEdited, [this](const QString& text) {
    // The setting gets the normalized path while the field keeps the typed text; writing the path
    // back here would add a slash behind the first letter typed.
    context_.settings.warPath = NormalizeFolderText(text.toStdString());
    changed();
  });
  refills_.push_back([this, warPath] { warPath->setText(QString::fromStdString(context_.settings.warPath)); });
  grid->addWidget(Button("Reset",
                         [this, warPath] {
                           std::string found = Platform().warcraftFolder;
                           context_.settings.warPath = found;
                           warPath->setText(QString::fromStdString(found));
                           changed();
                         }),
                  row, 2);
  grid->addWidget(Button("Browse...",
                         [this, warPath] {
                           QString folder =
                               QFileDialog::getExistingDirectory(this, "Select Warcraft III folder", warPath->text());
                           // An empty text means the folder dialog was cancelled, and the old
                           // folder stays.
                           if (folder.isEmpty()) return;
                           context_.settings.warPath = NormalizeFolderText(folder.toStdString());
                           warPath->setText(QString::fromStdString(context_.settings.warPath));
                           changed();
                         }),
                  row++, 3);
}

// "Replay folder:": the field is taken only by "Update" (the tree is built anew for it).
void SettingsDlg::addReplayFolderRows(QGridLayout* grid, int& row) {
  grid->addWidget(new QLabel("Replay folder:"), row++, 0, 1, 4);
  replayFolder_ = new QLineEdit;
  // No edit handler is connected to this field, so half-typed paths never reach the settings.
  grid->addWidget(replayFolder_, row, 0, 1, 2);
  refills_.push_back([this] { replayFolder_->setText(QString::fromStdString(context_.settings.replayPath)); });
  grid->addWidget(Button("Reset",
                         [this] {
                           // A full set of defaults is built just to read its replay folder; the
                           // other settings stay as they are.
                           SettingsValues defaults = SettingsValues::Defaults(Platform());
                           updateReplayFolder(QString::fromStdString(defaults.replayPath));
                         }),
                  row, 2);
  grid->addWidget(Button("Browse...",
                         [this] {
                           QString folder =
                               QFileDialog::getExistingDirectory(this, "Select replay folder", replayFolder_->text());
                           if (!folder.isEmpty()) updateReplayFolder(folder);
                         }),
                  row, 3);
  grid->addWidget(Button("Update", [this] { updateReplayFolder(replayFolder_->text()); }), row++, 4);
}

// "Select columns": the folder list's columns and the game cache.
QGroupBox* SettingsDlg::columnsBox() {
  auto* columns = new QGroupBox("Select columns");
  auto* columnGrid = new QGridLayout(columns);
  // Two to a row: the file's columns on top, the game cache's under the warning.
  auto* warning = new QLabel("Warning: the following options require parsing every file and may slow down viewing.");
  warning->setWordWrap(true);
  columnGrid->addWidget(warning, 1, 0, 1, 2);
  // Each group counts its own boxes to find their places. Row 1 holds the warning and row 4 the
  // cache option, which leaves room for two file columns in row 0 and four cache columns in rows 2
  // and 3.
  int fileColumns = 0, cacheColumns = 0;
  for (const DetailColumn& c : DetailColumns()) {
    auto* box = new QCheckBox(c.title);
    // A reference, so the increment below advances the right counter. The third cache column has
    // placed = 2 and lands in row 2 + 2 / 2 = 3, column 0.
    int& placed = c.fromCache ? cacheColumns : fileColumns;
    columnGrid->addWidget(box, (c.fromCache ? 2 : 0) + placed / 2, placed % 2);
    ++placed;
    int bit = c.bit;
    QObject::connect(box, &QCheckBox::toggled, [this, bit](bool on) {
      // Each column is one bit of selColumns. With 5 stored, ticking the box of bit 2 gives 7, and
      // unticking it gives 5 again.
      int value = on ? context_.settings.selColumns | bit : context_.settings.selColumns & ~bit;
      // This is the case when refill() sets the box, so no list update is sent for it.
      if (value == context_.settings.selColumns) return;
      context_.settings.selColumns = value;
      changed();
      if (onListSettingsChanged) onListSettingsChanged();
    });
    refills_.push_back([this, box, bit] { box->setChecked(context_.settings.selColumns & bit); });
  }
  auto* cache = new QGridLayout;
  columnGrid->addLayout(cache, 4, 0, 1, 2);
  addCheck(cache, 0, 0, "Save game cache (speeds up parsing file info)", &SettingsValues::saveCache);
  return columns;
}

// Lays the rows out from top to bottom with one running counter, and puts the page into a scroll
// area so it stays usable in a small window.
QWidget* SettingsDlg::generalTab() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int row = 0;
  addWarcraftFolderRows(grid, row);
  addReplayFolderRows(grid, row);
  addNumber(grid, row++, "Maximum number of files:", &SettingsValues::maxFiles);
  addCheck(grid, row++, 0, "View replays in windowed mode", &SettingsValues::viewWindow);
  addText(grid, row++, "Game launch command (%s: the replay):", &SettingsValues::gameCommand);
  addCheck(grid, row++, 0, "Automatically view new replays", &SettingsValues::autoView);
  addCheck(grid, row++, 0, "Automatically copy new replays", &SettingsValues::autoCopy);
  // row is not advanced here because the "Help" button goes into the same row, in column 4.
  addText(grid, row, "Copy to file:", &SettingsValues::copyFormat);
  grid->addWidget(Button("Help", [this] { QMessageBox::information(this, "Help", CopyPatternHelp()); }), row++, 4);
  addCheck(grid, row++, 0, "Minimize to system tray", &SettingsValues::useTray);
  addCheck(grid, row++, 0, "Check for updates automatically (once in a day)", &SettingsValues::autoUpdate);
  // This box shows the desktop's state, not a setting, so it has no refill function; showEvent()
  // reads its state.
  association_ = new QCheckBox("Set this program as default for opening replays");
  grid->addWidget(association_, row++, 0, 1, 4);
  // clicked comes from the user alone, unlike toggled, so setting the box from code does not try
  // to change the association.
  QObject::connect(association_, &QCheckBox::clicked, [this](bool on) { updateAssociation(on); });
  addCheck(grid, row++, 0, "Show details in folder view", &SettingsValues::showDetails);
  grid->addWidget(columnsBox(), row++, 0, 1, 5);
  addCheck(grid, row++, 0, "Enable URL in path bar (make sure to type http://)", &SettingsValues::enableUrl);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  return scroll;
}

QWidget* SettingsDlg::replayTab() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  int row = 0;
  grid->addWidget(new QLabel("Your name(s) (if replay saver was not found):"), row++, 0, 1, 4);
  auto* names = new QLineEdit;
  names->setMaxLength(255);
  grid->addWidget(names, row++, 0, 1, 4);
  QObject::connect(names, &QLineEdit::textEdited, [this](const QString& text) {
    // The names are kept as UTF-16, unlike the other texts, which are stored as UTF-8.
    context_.settings.ownNames = text.toStdU16String();
    changed();
  });
  refills_.push_back([this, names] { names->setText(QString::fromStdU16String(context_.settings.ownNames)); });
  addNumber(grid, row++, "Repeated action delay for skills (ms):", &SettingsValues::repDelay);
  addNumber(grid, row++, "Repeated action delay for items (ms):", &SettingsValues::repDelayItem);
  auto* timeline = new QGroupBox("Timeline mode");
  auto* tl = new QGridLayout(timeline);
  addCheck(tl, 0, 0, "Draw wards", &SettingsValues::drawWards);
  addCheck(tl, 0, 3, "Draw minimap pings", &SettingsValues::drawPings);
  addNumber(tl, 1, "Ward lifetime (seconds):", &SettingsValues::wardLife);
  QCheckBox* drawChat = addCheck(tl, 2, 0, "Draw chat", &SettingsValues::drawChat);
  addCheck(tl, 2, 3, "Draw buildings", &SettingsValues::drawBuildings);
  QLineEdit* chatLife = addNumber(tl, 3, "Chat fade time (seconds):", &SettingsValues::chatLife);
  QObject::connect(drawChat, &QCheckBox::toggled, chatLife, &QWidget::setEnabled);
  // toggled is emitted on a change only. A new box is unchecked, so when drawChat is off no signal
  // comes and the field must be disabled here.
  refills_.push_back([this, chatLife] { chatLife->setEnabled(context_.settings.drawChat); });
  tl->setColumnStretch(1, 1);
  grid->addWidget(timeline, row++, 0, 1, 4);
  struct Box {
    const char* label;
    bool SettingsValues::*field;
  };
  const Box kBoxes[] = {{"Show skill levels in build view", &SettingsValues::showLevels},
                        {"Show assembled items in itembuild", &SettingsValues::showAssemble},
                        {"Color skills in build view", &SettingsValues::skillColors},
                        {"Synchronize selection in build view", &SettingsValues::syncSelect},
                        {"Smoother gold timeline", &SettingsValues::smoothGold},
                        {"Show hero names in chat", &SettingsValues::chatHeroes},
                        {"Time relative to creep spawn", &SettingsValues::relTime},
                        {"Show assists in chat", &SettingsValues::chatAssists},
                        {"Show empty slots", &SettingsValues::emptySlots}};
  auto* boxes = new QGridLayout;
  int index = 0;
  for (const Box& box : kBoxes) {
    // Five boxes to a column: index 7 goes to row 2, column 2. Columns start at 1 because addCheck
    // would stretch a box in column 0 over four columns, across the second group.
    addCheck(boxes, index % 5, 1 + index / 5, box.label, box.field);
    ++index;
  }
  grid->addLayout(boxes, row++, 0, 1, 4);
  addText(grid, row++, "Image URL:", &SettingsValues::imageUrl);
  grid->addWidget(new QLabel("Chat font:"), row++, 0, 1, 4);
  // The preview holds a reference to the settings, so they must outlive it, and after a change a
  // repaint is enough to show the new values.
  preview_ = new ChatPreview(context_.settings);
  grid->addWidget(preview_, row++, 0, 1, 4);
  preview_->onClicked = [this] {
    QColor color = QColorDialog::getColor(ToQColor(context_.settings.chatBg), this);
    // An invalid colour means the dialog was cancelled.
    if (!color.isValid()) return;
    context_.settings.chatBg = ToBgr(color);
    changed();
    preview_->update();
  };
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(Button("Font", [this] {
    bool ok = false;
    // The dialog starts from the present chat font; ok stays false when the user cancels, and
    // nothing is changed.
    QFont font = QFontDialog::getFont(&ok, ChatPreview::ChatFont(context_.settings.chatFont), this);
    if (!ok) return;
    LogFont& chat = context_.settings.chatFont;
    // The family name is cut to at most 31 bytes.
    chat.faceName = font.family().toStdString().substr(0, 31);
    // The height is stored as a negative pixel size. A font set in points has pixelSize() -1 and
    // is converted at 96 dots per inch: 12 points give 16 pixels, stored as -16.
    chat.height = -(font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5));
    // Just two weights are stored, so any other weight chosen in the dialog becomes one of them.
    chat.weight = font.bold() ? 700 : 400;
    chat.italic = font.italic();
    chat.underline = font.underline();
    chat.strikeOut = font.strikeOut();
    changed();
    // Another font can change the size the preview asks for, so the layout is told before the
    // repaint.
    preview_->updateGeometry();
    preview_->update();
  }));
  fontRow->addWidget(new QLabel("Player colors:"));
  auto* colors = new QComboBox;
  colors->addItems({"Default", "Adapted"});
  fontRow->addWidget(colors);
  fontRow->addStretch(1);
  // activated is emitted for the user's choice only, so the refill below does not store anything.
  QObject::connect(colors, &QComboBox::activated, [this](int index) {
    context_.settings.chatColors = index;
    changed();
    preview_->update();
  });
  // Any value other than 0 is shown as "Adapted", which also keeps the index within the two
  // entries.
  refills_.push_back([this, colors] { colors->setCurrentIndex(context_.settings.chatColors == 0 ? 0 : 1); });
  grid->addLayout(fontRow, row++, 0, 1, 4);
  QCheckBox* useLog = addCheck(grid, row++, 0, "Write actions to log.txt", &SettingsValues::useLog);
  QCheckBox* ignoreBasic = addCheck(grid, row++, 0, "Ignore basic commands in log", &SettingsValues::ignoreBasic);
  QObject::connect(useLog, &QCheckBox::toggled, ignoreBasic, &QWidget::setEnabled);
  // As with the chat fade time, the state is set directly because toggled stays silent when useLog
  // is off from the start.
  refills_.push_back([this, ignoreBasic] { ignoreBasic->setEnabled(context_.settings.useLog); });
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(page);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  return scroll;
}

// The buttons are enabled anew on each show, since the callback and the address can be set after
// construction.
void SettingsDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // "Cache all replays" needs the main window; "Look for updates" an update address.
  cacheAllButton_->setEnabled(static_cast<bool>(onCacheAll));
  const bool haveAddress = !context_.settings.updateVersionUrl.empty();
  updatesButton_->setEnabled(haveAddress);
  updatesButton_->setToolTip(haveAddress ? QString() : "No update address is set (\"updateVersionUrl\" in config.cfg)");
  // The desktop is asked once, at the first show; later shows leave the box as it is.
  if (associationRead_) return;
  associationRead_ = true;
  association_->setChecked(IsDefaultReplayHandler());
}

// "Reset", "Browse..." and "Update" all end here. The field is rewritten to show the normalized
// path, and the listener is called last, when the new folder is in the settings. It is called even
// for an unchanged folder.
void SettingsDlg::updateReplayFolder(const QString& text) {
  context_.settings.replayPath = NormalizeFolderText(text.toStdString());
  replayFolder_->setText(QString::fromStdString(context_.settings.replayPath));
  changed();
  if (onReplayFolderChanged) onReplayFolderChanged();
}

void SettingsDlg::updateAssociation(bool on) {
  if (!on) return;  // the desktop keeps its choice until another program is made the default
  if (!SetDefaultReplayHandler()) {
    QMessageBox::critical(this, "Error", "Error writing into registry!");
    // Takes the tick back, as the program did not become the default. This does not emit clicked,
    // so the method is not entered again.
    association_->setChecked(false);
  }
}

}  // namespace vantor
