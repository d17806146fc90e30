#pragma once
// The extended presentation page: reports from templates. The box lists the two built-in
// templates (read-only, from the resource archive) and the user's own ("preset1.txt" ... in
// the data folder). The chosen template is shown in an editor and run over the game on screen;
// the output (or the template language's error message) goes into the output box, from where
// "Copy" puts it on the clipboard and "Preview (launches browser)" shows it in the browser.

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "views/replay/replay_page.h"
#include "views/replay/present/report_preview.h"

namespace vantor {

class NewPresentDlg : public ReplayPage {
 public:
  explicit NewPresentDlg(QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;

  // Loads the template of a box item (0, 1 the built-ins, n + 1 user template n) into the editor
  // and runs it.
  void selectTemplate(int index);
  // "Update": runs the editor's text over the game.
  void update();
  // "New" (an empty user template), "Save as new" (the editor's text as a new user template),
  // "Save" and "Delete" of the selected user template.
  void newTemplate();
  void saveAsNewTemplate();
  void saveTemplate();
  void deleteTemplate();
  // "Preview (launches browser)": the path of the page written, empty on failure.
  QString preview();

  QString output() const { return output_->toPlainText(); }
  QComboBox* templateBox() const { return templates_; }
  QPlainTextEdit* editor() const { return editor_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* updateButton() const { return update_; }

  // The question of "Delete" (Yes/No under "Warning") and the error of a failed save (a message
  // box unless replaced, e.g. by tests).
  std::function<bool(const QString& text)> confirm;
  std::function<void(const QString& text)> showError;
  ReportPreview previewer;

 private:
  void attach(DesktopContext& context);
  void fillTemplates(int select);
  void updateEnabling();
  int userTemplate() const;  // the selected user template's number, 0 for a built-in

  DesktopContext* context_ = nullptr;
  const ShownGame* game_ = nullptr;
  QComboBox* templates_;
  QPushButton* new_;
  QPushButton* saveAsNew_;
  QPushButton* save_;
  QPushButton* delete_;
  QPlainTextEdit* editor_;
  QPushButton* update_;
  QPushButton* copy_;
  QPushButton* preview_;
  QPlainTextEdit* output_;
};

}  // namespace vantor
