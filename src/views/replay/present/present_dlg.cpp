/*
 * Turns the page's controls into two option words, value and extra, and runs the report generator
 * over them whenever something changes. Presets are such word pairs: applyValue spreads a pair
 * over the controls, while value, extra and request read them back. The first showGame attaches
 * the settings, which fills the preset box and restores the last options; until then update only
 * clears the output. applying_ and blocked signals keep changes made by code from being taken for
 * the user's.
 */
#include "views/replay/present/present_dlg.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScrollArea>

#include "app/report_preferences.h"
#include "export/report_facts.h"
#include "views/shell/desktop_context.h"

namespace vantor {

namespace {

// The length is passed along, so the view need not end in a zero byte.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The option boxes by group, in the order they are shown.
constexpr int kGameOptions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// The numbers are bits of the option word and also indices into options_. 13 is left out because
// buildOptionsPanel puts it beside option 0, above the groups.
constexpr int kPlayerOptions[] = {12, 14, 15, 16, 17, 18, 19, 20, 21, 22};
constexpr int kDetailOptions[] = {23, 24, 25, 26, 27, 28, 29};

// The icon box: "None", then the two forum icon sets.
constexpr const char* kIconSets[] = {"None", "Forum icons (image links)", "PlayDota forum tags"};

}  // namespace

PresentDlg::PresentDlg(QWidget* parent) : ReplayPage("Presentation", parent) {
  placeholder_->hide();
  auto* page = static_cast<QVBoxLayout*>(layout());
  auto* columns = new QHBoxLayout;
  page->addLayout(columns, 1);
  columns->addWidget(buildOptionsPanel());
  columns->addLayout(buildOutputPane(), 1);
  // These connections come after both panes are built: adding the first item to a combo box
  // changes its index, and the handlers would then reach controls that do not exist yet.
  connect(save_, &QPushButton::clicked, this, [this] { savePreset(); });
  connect(delete_, &QPushButton::clicked, this, [this] { deletePreset(); });
  connect(format_, &QComboBox::currentIndexChanged, this, [this] { optionChanged(); });
  connect(iconSet_, &QComboBox::currentIndexChanged, this, [this] { optionChanged(); });
  // activated fires only for a choice by the user, so code can move the index without applying a
  // preset.
  connect(presets_, &QComboBox::activated, this, [this](int index) { presetPicked(index); });
  // Saving and deleting depend on the name in the edit field, so each keystroke checks the buttons
  // again.
  connect(presets_, &QComboBox::editTextChanged, this, [this] { updateEnabling(); });
  connect(comment_, &QPlainTextEdit::textChanged, this, [this] { this->update(); });
  connect(stripTags_, &QCheckBox::toggled, this, [this] { this->update(); });
  for (QCheckBox* box : players_) connect(box, &QCheckBox::toggled, this, [this] { this->update(); });

  confirm = [this](const QString& text) {
    return QMessageBox::warning(this, "Warning", text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  showError = [this](const QString& text) { QMessageBox::critical(this, "Error", text); };
  updateEnabling();
}

// Left: the preset, the format and the options, scrolling when the window is short.
QWidget* PresentDlg::buildOptionsPanel() {
  auto* panel = new QWidget;
  auto* left = new QVBoxLayout(panel);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(4);
  auto* presetRow = new QHBoxLayout;
  presetRow->addWidget(new QLabel("Preset:"));
  presets_ = new QComboBox;
  presets_->setEditable(true);
  // Enter in the edit field must not add a row: rows come from fillPresets alone, and each has to
  // carry its two option words.
  presets_->setInsertPolicy(QComboBox::NoInsert);
  presets_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  presets_->setMinimumContentsLength(12);
  presetRow->addWidget(presets_, 1);
  save_ = new QPushButton("Save");
  delete_ = new QPushButton("Delete");
  presetRow->addWidget(save_);
  presetRow->addWidget(delete_);
  left->addLayout(presetRow);

  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(new QLabel("Mode:"));
  format_ = new QComboBox;
  format_->addItems({"Plain Text", "Forum BB-Code", "HTML", "Script"});
  modeRow->addWidget(format_, 1);
  functionLabel_ = new QLabel("Function:");
  function_ = new QComboBox;  // nothing fills it: the "Script" format writes no report
  modeRow->addWidget(functionLabel_);
  modeRow->addWidget(function_, 1);
  left->addLayout(modeRow);

  // The index is the bit that value sets for the box. Bits 0 and 13 go into the style row and the
  // other 28 into the three groups, so each box finds a place in the layout.
  for (int bit = 0; bit < 30; ++bit) {
    options_[static_cast<size_t>(bit)] = new QCheckBox(Text(OptionLabel(bit)));
    connect(options_[static_cast<size_t>(bit)], &QCheckBox::toggled, this, [this] { optionChanged(); });
  }
  gameMode_ = new QCheckBox("Game mode");
  connect(gameMode_, &QCheckBox::toggled, this, [this] { optionChanged(); });

  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(options_[0]);
  styleRow->addWidget(options_[13]);
  styleRow->addStretch(1);
  left->addLayout(styleRow);
  auto* iconRow = new QHBoxLayout;
  iconSetLabel_ = new QLabel("Use forum icons for heroes:");
  iconRow->addWidget(iconSetLabel_);
  iconSet_ = new QComboBox;
  for (const char* name : kIconSets) iconSet_->addItem(name);
  iconRow->addWidget(iconSet_, 1);
  left->addLayout(iconRow);

  // A titled box of check boxes, filled row by row; column by column when byColumn.
  auto group = [&](const char* title, const std::vector<QCheckBox*>& list, int columns, bool byColumn = false) {
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(6, 2, 6, 2);
    // Rounded up, so a part-filled last row counts: 7 boxes in 2 columns need (7 + 1) / 2 = 4
    // rows. By column, 10 boxes in 2 columns have 5 rows, and box 7 lands in row 2 of column 1.
    int rows = (static_cast<int>(list.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
      grid->addWidget(list[static_cast<size_t>(i)], byColumn ? i % rows : i / columns,
                      byColumn ? i / rows : i % columns);
    left->addWidget(box);
  };
  auto boxes = [&](const auto& bits) {
    std::vector<QCheckBox*> list;
    for (int bit : bits) list.push_back(options_[static_cast<size_t>(bit)]);
    return list;
  };
  std::vector<QCheckBox*> game = boxes(kGameOptions);
  game.insert(game.begin() + 4, gameMode_);  // after "Game name", as the report writes it
  group("Game", game, 3);
  group("Players", boxes(kPlayerOptions), 3);
  group("Details", boxes(kDetailOptions), 2);
  for (int b = 0; b < 10; ++b) {
    players_[static_cast<size_t>(b)] = new QCheckBox(Text(EmptyPlayerBoxLabel(b)));
    players_[static_cast<size_t>(b)]->setEnabled(false);
  }
  // Filling by column puts boxes 0 to 4 on the left and 5 to 9 on the right, one side of the game
  // in each column, as fillPlayerBoxes deals them out.
  group("Detailed report for:", std::vector<QCheckBox*>(players_.begin(), players_.end()), 2, true);
  left->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(panel);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel cannot be scrolled sideways, so the area must never get narrower than its content.
  scroll->setMinimumWidth(panel->sizeHint().width() + 20);
  return scroll;
}

// Right: the comment, the output and its buttons.
QLayout* PresentDlg::buildOutputPane() {
  auto* right = new QVBoxLayout;
  auto* commentRow = new QHBoxLayout;
  auto* commentLabel = new QLabel("Comment:");
  commentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  commentRow->addWidget(commentLabel);
  comment_ = new QPlainTextEdit;
  comment_->setTabChangesFocus(true);
  comment_->setFixedHeight(comment_->fontMetrics().lineSpacing() * 3 + 12);
  commentRow->addWidget(comment_, 1);
  stripTags_ = new QCheckBox("Strip\ntags");
  commentRow->addWidget(stripTags_, 0, Qt::AlignTop);
  right->addLayout(commentRow);
  output_ = new QPlainTextEdit;
  output_->setReadOnly(true);
  output_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  // QFontInfo tells which font was really found. If that is a proportional substitute, the
  // system's fixed-width font takes over so that characters still line up.
  if (!QFontInfo(mono).fixedPitch()) mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  output_->setFont(mono);
  right->addWidget(output_, 1);
  auto* buttons = new QHBoxLayout;
  auto* update = new QPushButton("Update");
  auto* copy = new QPushButton("Copy");
  auto* preview = new QPushButton("Preview (launches browser)");
  buttons->addWidget(update);
  buttons->addWidget(copy);
  buttons->addWidget(preview);
  buttons->addStretch(1);
  right->addLayout(buttons);

  connect(update, &QPushButton::clicked, this, [this] { this->update(); });
  // Copies the text as it stands in the output box, whereas the preview generates its page anew.
  connect(copy, &QPushButton::clicked, this, [this] { CopyReport(output_->toPlainText()); });
  connect(preview, &QPushButton::clicked, this, [this] { this->preview(); });
  return right;
}

// Acts once per context, so showing another game with the same context keeps the options the user
// has set. context_ must be set first because fillPresets dereferences it.
void PresentDlg::attach(DesktopContext& context) {
  if (context_ == &context) return;
  context_ = &context;
  fillPresets();
  applyValue(static_cast<uint32_t>(context.settings.curPreset), static_cast<uint32_t>(context.settings.curPresetEx));
}

// The boxes are refilled before update because request reads them. A null game keeps the context,
// so the generator still runs, with no game report.
void PresentDlg::showGame(const ShownGame* game) {
  game_ = game;
  if (game) attach(game->context);
  fillPlayerBoxes();
  update();
}

// Needs context_. Each row stores its preset's value and extra as a list of two, which
// presetPicked takes apart again.
void PresentDlg::fillPresets() {
  std::vector<Preset> stored = StoredPresets(context_->settings);
  // Clearing and adding change the edit text, which would run updateEnabling over a half-filled
  // list; it is called once at the end instead.
  presets_->blockSignals(true);
  presets_->clear();
  for (const Preset& p : BuiltinPresets()) presets_->addItem(Text(p.name), QList<QVariant>{p.value, p.extra});
  for (const Preset& p : stored) presets_->addItem(Text(p.name), QList<QVariant>{p.value, p.extra});
  std::string selected = SelectedPresetName(stored, static_cast<uint32_t>(context_->settings.curPreset),
                                            static_cast<uint32_t>(context_->settings.curPresetEx));
  // The last item of that name: a stored preset may share a built-in's options.
  int index = -1;
  for (int i = 0; i < presets_->count(); ++i)
    if (presets_->itemText(i) == Text(selected)) index = i;
  presets_->setCurrentIndex(index);
  // The selected name may match no row. The index is then -1, and the name stands only in the edit
  // field.
  presets_->setEditText(Text(selected));
  presets_->blockSignals(false);
  updateEnabling();
}

void PresentDlg::fillPlayerBoxes() {
  // Box b stands for place b % 5 on side b / 5: box 7 is the third player of side 1. Signals are
  // blocked so that unchecking does not generate a report for each box; showGame does that once
  // afterwards.
  for (int b = 0; b < 10; ++b) {
    QCheckBox* box = players_[static_cast<size_t>(b)];
    box->blockSignals(true);
    box->setChecked(false);
    const PlayerReport* player = nullptr;
    if (game_ && game_->report.isDota)
      if (const TeamReport* team = SideTeam(game_->report, b / 5);
          team && static_cast<size_t>(b % 5) < team->playerIds.size())
        player = game_->report.player(team->playerIds[static_cast<size_t>(b % 5)]);
    box->setText(player ? Text(player->name) : Text(EmptyPlayerBoxLabel(b)));
    box->setEnabled(player != nullptr);
    box->blockSignals(false);
  }
}

// In the script format the low part of the word is the index in the function box, with "none
// selected" read as 0, and the check boxes do not count. In the other formats each checked box
// sets its bit: boxes 1 and 3 alone give 2 + 8 = 10, to which WithFormat adds the format.
uint32_t PresentDlg::value() const {
  auto format = static_cast<ReportFormat>(std::max(0, format_->currentIndex()));
  if (format == ReportFormat::kScript)
    return WithFormat(static_cast<uint32_t>(std::max(0, function_->currentIndex())), format);
  uint32_t bits = 0;
  for (int bit = 0; bit < 30; ++bit)
    if (options_[static_cast<size_t>(bit)]->isChecked()) bits |= 1u << bit;
  return WithFormat(bits, format);
}

// The icon box allows one choice, so at most one of the two icon flags is set; "None" sets
// neither.
uint32_t PresentDlg::extra() const {
  uint32_t extra = gameMode_->isChecked() ? uint32_t{kExtraGameMode} : 0u;
  if (iconSet_->currentIndex() == 1) extra |= kExtraForumIcons;
  if (iconSet_->currentIndex() == 2) extra |= kExtraPlayDotaIcons;
  return extra;
}

ReportRequest PresentDlg::request() const {
  ReportRequest request;
  request.value = value();
  request.extra = extra();
  // The enabled test keeps a place without a player out of the request.
  for (size_t b = 0; b < 10; ++b) request.detailed[b] = players_[b]->isEnabled() && players_[b]->isChecked();
  request.comment = comment_->toPlainText().toStdString();
  request.stripTags = stripTags_->isChecked();
  return request;
}

// The reverse of value and extra. applying_ makes optionChanged return at once; otherwise the
// first control to change would turn the preset's name into "Custom", and each further one would
// generate a report.
void PresentDlg::applyValue(uint32_t value, uint32_t extra) {
  applying_ = true;
  ReportFormat format = FormatOf(value);
  format_->setCurrentIndex(static_cast<int>(format));
  function_->setCurrentIndex(format == ReportFormat::kScript ? static_cast<int>(value & kOptionBits) : -1);
  uint32_t options = OptionsOf(value);
  for (int bit = 0; bit < 30; ++bit) options_[static_cast<size_t>(bit)]->setChecked(options & (1u << bit));
  // If both icon flags are set, the forum icons win.
  iconSet_->setCurrentIndex((extra & kExtraForumIcons) ? 1 : (extra & kExtraPlayDotaIcons) ? 2 : 0);
  gameMode_->setChecked(extra & kExtraGameMode);
  applying_ = false;
  // Only the first word is written to the settings here; the second is left to the caller, as in
  // presetPicked.
  if (context_) context_->settings.curPreset = static_cast<int32_t>(value);
  updateEnabling();
  update();
}

void PresentDlg::presetPicked(int index) {
  if (index < 0) return;
  QList<QVariant> words = presets_->itemData(index).toList();
  // A row without exactly two words is no preset and changes nothing.
  if (words.size() != 2) return;
  uint32_t value = words[0].toUInt(), extra = words[1].toUInt();
  applyValue(value, extra);
  if (context_) context_->settings.curPresetEx = static_cast<int32_t>(extra);
}

// A change by the user parts the options from the selected preset, so the box goes to "Custom". If
// no row is selected, the text in the field stays, so a name typed there survives further changes.
void PresentDlg::optionChanged() {
  if (applying_) return;
  if (presets_->currentIndex() >= 0) {
    // Both calls change the edit text; blocked, they leave updateEnabling to the single call
    // below.
    presets_->blockSignals(true);
    presets_->setCurrentIndex(-1);
    presets_->setEditText("Custom");
    presets_->blockSignals(false);
  }
  if (context_) context_->settings.curPreset = static_cast<int32_t>(value());
  updateEnabling();
  update();
}

// Works from the current options and the name in the edit field; without a context the list of
// stored presets is empty.
void PresentDlg::updateEnabling() {
  std::vector<Preset> stored = context_ ? StoredPresets(context_->settings) : std::vector<Preset>{};
  PresetControls c = EnabledControls(value(), presets_->currentText().toStdString(), stored);
  // The general state goes first, and the lines below override it for single boxes, so the order
  // matters. Option 24, for example, ends up with skillTime whatever was set here.
  for (QCheckBox* box : options_) box->setEnabled(c.options);
  gameMode_->setEnabled(c.options);
  options_[0]->setEnabled(c.icons);
  options_[13]->setEnabled(c.colored);
  iconSet_->setEnabled(c.iconSet);
  iconSetLabel_->setEnabled(c.iconSet);
  options_[24]->setEnabled(c.skillTime);
  options_[26]->setEnabled(c.itemTime);
  options_[27]->setEnabled(c.itemCost);
  // Option 12 is the exception in its group and keeps the general state.
  for (int bit : kPlayerOptions)
    if (bit != 12) options_[static_cast<size_t>(bit)]->setEnabled(c.playerColumns);
  functionLabel_->setVisible(c.functionBox);
  function_->setVisible(c.functionBox);
  save_->setEnabled(c.save);
  delete_->setEnabled(c.remove);
}

// Hides QWidget's update: called on this class it writes the report anew and does not ask for a
// repaint.
void PresentDlg::update() {
  if (!context_) {
    output_->clear();
    return;
  }
  ReportSettings settings = ReportSettingsOf(context_->settings, logicalDpiY());
  std::string text = GenerateReport(game_ ? &game_->report : nullptr, *context_->store->common(), settings, request());
  output_->setPlainText(QString::fromStdString(text));
}

// Builds the page from the current controls, not from the output box. Without a context the path
// is empty.
QString PresentDlg::preview() {
  if (!context_) return {};
  ReportSettings settings = ReportSettingsOf(context_->settings, logicalDpiY());
  return previewer.show(
      PreviewPage(game_ ? &game_->report : nullptr, *context_->store->common(), settings, request(), &context_->icons));
}

void PresentDlg::savePreset() {
  if (!context_) return;
  std::string name = presets_->currentText().toStdString();
  // A working copy: changes to it reach the settings only through StorePresets, so returning early
  // leaves everything as it was.
  std::vector<Preset> stored = StoredPresets(context_->settings);
  switch (PresetSaveAction(stored, name)) {
    case PresetSave::kRefused:
      showError("Please select another name for the preset.");
      return;
    case PresetSave::kIgnored:
      return;
    case PresetSave::kAsksOverwrite:
      if (!confirm("Do you want to overwrite this preset?")) return;
      break;
    case PresetSave::kAdded:
      break;
  }
  // Overwriting keeps the stored name's spelling.
  size_t index = SavePreset(stored, {name, value(), extra()});
  StorePresets(stored, context_->settings, context_->config);
  // Both words must be in the settings before fillPresets, which finds the selected name by them.
  context_->settings.curPreset = static_cast<int32_t>(value());
  context_->settings.curPresetEx = static_cast<int32_t>(extra());
  fillPresets();
  // fillPresets goes by the option words, which another preset may share, so the saved one is
  // selected by its place. Stored presets follow the built-ins: with three built-ins, stored index
  // 1 is row 4.
  presets_->setCurrentIndex(static_cast<int>(BuiltinPresets().size() + index));
  updateEnabling();
}

void PresentDlg::deletePreset() {
  if (!context_) return;
  std::string name = presets_->currentText().toStdString();
  std::vector<Preset> stored = StoredPresets(context_->settings);
  // Repeats the condition of the button, so a direct call cannot remove a built-in preset either.
  if (IsBuiltinPresetName(name) || !EnabledControls(value(), name, stored).remove) return;
  if (!confirm("Are you sure you want to delete this preset?")) return;
  DeletePreset(stored, name);
  StorePresets(stored, context_->settings, context_->config);
  fillPresets();
  // The options on the page stay as they are but no longer belong to the deleted preset, so the
  // name fillPresets has chosen is replaced.
  presets_->setCurrentIndex(-1);
  presets_->setEditText("Custom");
  updateEnabling();
}

}  // namespace vantor
