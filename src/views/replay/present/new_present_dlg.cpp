/*
 * Edits report templates and runs them over the game on screen. The combo box's index decides
 * which template is meant: built-ins come first, user templates after them, and userTemplate
 * translates the index into a file number. Loading a template puts its text into the editor, and
 * update runs the editor's text, so unsaved changes take part in the output. attach has to supply
 * the context before templates can be listed or saved; the number of user templates is kept in its
 * settings, and the box is refilled from there after a change.
 */
#include "views/replay/present/new_present_dlg.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>

#include "app/report_preferences.h"
#include "export/ext_presets.h"
#include "export/fixed_report.h"
#include "export/game_report.h"
#include "export/template_tree.h"
#include "views/shell/desktop_context.h"

namespace vantor {

namespace {

// Template files keep CR LF line ends; the editor and the output box show plain line breaks.
QString Shown(const std::string& text) { return QString::fromStdString(text).replace("\r\n", "\n"); }
// CR LF is reduced to LF first so that text already holding CR LF is not doubled: replacing LF
// directly would turn "\r\n" into "\r\r\n".
std::string Stored(const QString& text) {
  QString crlf = text;
  crlf.replace("\r\n", "\n").replace("\n", "\r\n");
  return crlf.toStdString();
}

QFont FixedFont() {
  QFont mono("Courier New");
  mono.setStyleHint(QFont::Monospace);
  // QFontInfo describes the font that was really matched, not the one requested, so this catches
  // systems without Courier New whose substitute is proportional.
  if (!QFontInfo(mono).fixedPitch()) mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  return mono;
}

}  // namespace

NewPresentDlg::NewPresentDlg(QWidget* parent) : ReplayPage("ExtPresent", parent) {
  placeholder_->hide();
  auto* page = static_cast<QVBoxLayout*>(layout());
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Preset:"));
  templates_ = new QComboBox;
  templates_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  top->addWidget(templates_);
  new_ = new QPushButton("New");
  saveAsNew_ = new QPushButton("Save as new");
  save_ = new QPushButton("Save");
  delete_ = new QPushButton("Delete");
  for (QPushButton* b : {new_, saveAsNew_, save_, delete_}) top->addWidget(b);
  top->addStretch(1);
  page->addLayout(top);

  auto* split = new QSplitter(Qt::Vertical);
  editor_ = new QPlainTextEdit;
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setFont(FixedFont());
  editor_->setPlaceholderText("Template text: {game:map:version:major}, {for:...} ... {endfor}, {if:...} ... {endif}");
  split->addWidget(editor_);
  auto* lower = new QWidget;
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  update_ = new QPushButton("Update");
  copy_ = new QPushButton("Copy");
  preview_ = new QPushButton("Preview (launches browser)");
  for (QPushButton* b : {update_, copy_, preview_}) buttons->addWidget(b);
  buttons->addStretch(1);
  lowerLayout->addLayout(buttons);
  output_ = new QPlainTextEdit;
  output_->setReadOnly(true);
  output_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  output_->setFont(FixedFont());
  lowerLayout->addWidget(output_, 1);
  split->addWidget(lower);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  page->addWidget(split, 1);

  // activated fires for the user's choices but not for setCurrentIndex, so refilling the box in
  // code does not load a template by itself.
  connect(templates_, &QComboBox::activated, this, [this](int index) { selectTemplate(index); });
  connect(new_, &QPushButton::clicked, this, [this] { newTemplate(); });
  connect(saveAsNew_, &QPushButton::clicked, this, [this] { saveAsNewTemplate(); });
  connect(save_, &QPushButton::clicked, this, [this] { saveTemplate(); });
  connect(delete_, &QPushButton::clicked, this, [this] { deleteTemplate(); });
  connect(update_, &QPushButton::clicked, this, [this] { update(); });
  connect(copy_, &QPushButton::clicked, this, [this] { CopyReport(output_->toPlainText()); });
  connect(preview_, &QPushButton::clicked, this, [this] { preview(); });

  // Both dialogs are stored as replaceable functions, and the methods below call them through
  // these members, which lets a caller answer without a message box.
  confirm = [this](const QString& text) {
    return QMessageBox::warning(this, "Warning", text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  showError = [this](const QString& text) { QMessageBox::critical(this, "Error", text); };
  updateEnabling();
}

// Does its work once per context. A second game with the same context therefore leaves the
// selected template and the edited text as they are.
void NewPresentDlg::attach(DesktopContext& context) {
  if (context_ == &context) return;
  context_ = &context;
  fillTemplates(0);
  selectTemplate(0);
}

void NewPresentDlg::showGame(const ShownGame* game) {
  // Stored before attach, because attach ends in update, which reads game_. A null game keeps the
  // earlier context, so templates can still be edited while there is nothing to run them on.
  game_ = game;
  if (game) attach(game->context);
  updateEnabling();
  update();
}

void NewPresentDlg::fillTemplates(int select) {
  templates_->clear();
  for (const std::string& label : TemplateLabels(context_->settings.numExtPresets))
    templates_->addItem(QString::fromStdString(label));
  // Clamped to the last item, which deleteTemplate relies on when the deleted template was the
  // last one.
  templates_->setCurrentIndex(std::min(select, templates_->count() - 1));
}

int NewPresentDlg::userTemplate() const {
  int index = templates_->currentIndex();
  // With two built-ins, index 2 is user template 1 and index 3 is user template 2. An empty
  // selection (-1) gives 0, the same as a built-in.
  return index >= kBuiltinTemplateCount ? index - kBuiltinTemplateCount + 1 : 0;
}

void NewPresentDlg::updateEnabling() {
  bool user = context_ && userTemplate() > 0;
  save_->setEnabled(user);
  delete_->setEnabled(user);
  new_->setEnabled(context_ != nullptr);
  saveAsNew_->setEnabled(context_ != nullptr);
  // A template runs over a DotA game only.
  bool runs = context_ && game_ && game_->report.isDota;
  update_->setEnabled(runs);
  preview_->setEnabled(runs);
}

void NewPresentDlg::selectTemplate(int index) {
  if (!context_) return;
  // The box has to be set first, since userTemplate reads the selection from it and not from the
  // argument.
  templates_->setCurrentIndex(index);
  std::string text;
  if (int n = userTemplate(); n > 0)
    text = LoadUserTemplate(context_->folder.path(), n);
  else if (index >= 0)
    text = LoadBuiltinTemplate(context_->archive, index + 1).value_or("");
  // Replaces whatever is in the editor, including edits that were not saved.
  editor_->setPlainText(Shown(text));
  updateEnabling();
  update();
}

void NewPresentDlg::update() {
  if (!context_ || !game_ || !game_->report.isDota) {
    output_->clear();
    return;
  }
  ReportSettings settings = ReportSettingsOf(context_->settings, logicalDpiY());
  // The tree is built anew for each run from the current game and settings, so nothing is carried
  // over from an earlier run.
  std::unique_ptr<TemplateEngine> engine =
      BuildTemplateTree(game_->replay, game_->report, *context_->store->common(), settings);
  TemplateResult result = RunTemplate(*engine, Stored(editor_->toPlainText()));
  output_->setPlainText(Shown(result.text));
}

QString NewPresentDlg::preview() {
  if (!context_ || !game_ || !game_->report.isDota) return {};
  // Runs the template first, so the browser page matches the editor's present text and not the
  // last output.
  update();
  return previewer.show(PlainTextPage(output_->toPlainText().toStdString()));
}

void NewPresentDlg::newTemplate() {
  if (!context_) return;
  int count = context_->settings.numExtPresets;
  int grown = NewUserTemplate(context_->folder.path(), count);
  // An unchanged count is how NewUserTemplate signals failure. The message names the file of the
  // next number, count + 1, and the settings stay as they were.
  if (grown == count) {
    showError("Cannot write " + QString::fromStdString(UserTemplatePath(context_->folder.path(), count + 1).string()));
    return;
  }
  context_->settings.numExtPresets = grown;
  // Template n sits at the number of built-ins plus n - 1: with two built-ins, template 3 is item
  // 4.
  fillTemplates(kBuiltinTemplateCount + grown - 1);
  selectTemplate(kBuiltinTemplateCount + grown - 1);
}

void NewPresentDlg::saveAsNewTemplate() {
  if (!context_) return;
  // Taken before the box is refilled, because selectTemplate later overwrites the editor with the
  // text loaded from the file.
  std::string text = Stored(editor_->toPlainText());
  int n = context_->settings.numExtPresets + 1;
  if (!SaveUserTemplate(context_->folder.path(), n, text)) {
    showError("Cannot write " + QString::fromStdString(UserTemplatePath(context_->folder.path(), n).string()));
    return;
  }
  // The count grows only after the file was written, so a failed save does not leave an entry in
  // the box without a file behind it.
  context_->settings.numExtPresets = n;
  fillTemplates(kBuiltinTemplateCount + n - 1);
  selectTemplate(kBuiltinTemplateCount + n - 1);
}

void NewPresentDlg::saveTemplate() {
  int n = userTemplate();
  if (!context_ || n <= 0) return;
  if (!SaveUserTemplate(context_->folder.path(), n, Stored(editor_->toPlainText())))
    showError("Cannot write " + QString::fromStdString(UserTemplatePath(context_->folder.path(), n).string()));
}

void NewPresentDlg::deleteTemplate() {
  int n = userTemplate();
  if (!context_ || n <= 0) return;
  if (!confirm(QString("Are you sure you want to delete Preset %1?").arg(n))) return;
  // Remembered here because fillTemplates clears the box. With two built-ins and three user
  // templates, deleting the third at index 4 leaves four items, and the selection is clamped to
  // index 3.
  int index = templates_->currentIndex();
  context_->settings.numExtPresets = DeleteUserTemplate(context_->folder.path(), n, context_->settings.numExtPresets);
  // The labels run from "Preset 1" to the new count: the last item goes, the selection stays on
  // its place (now the next template) or moves to the new last item.
  fillTemplates(index);
  // Uses the box's index and not the remembered one, which may lie past the end by now. The call
  // is needed to load the text of the template that is now selected.
  selectTemplate(templates_->currentIndex());
}

}  // namespace vantor
