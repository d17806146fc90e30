#pragma once
// The presentation page: the fixed report of a DotA game in plain text, forum BB-code or HTML.
// The user ticks options (or picks a preset, built-in or stored), the engine writes the report
// into the output box, "Copy" puts it on the clipboard and "Preview (launches browser)" shows
// the engine's preview page in the browser. The options and presets live in the settings.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <functional>

#include "export/fixed_report.h"
#include "views/replay/replay_page.h"
#include "views/replay/present/report_preview.h"

namespace vantor {

class PresentDlg : public ReplayPage {
 public:
  explicit PresentDlg(QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;

  // The option words as the controls hold them, and the whole request of "Update".
  uint32_t value() const;
  uint32_t extra() const;
  ReportRequest request() const;
  // Sets the controls from option words (as picking a preset does).
  void applyValue(uint32_t value, uint32_t extra);
  // "Update": the engine's report for the controls into the output box.
  void update();
  // "Save" and "Delete" of the preset named in the box.
  void savePreset();
  void deletePreset();
  // "Preview (launches browser)": the path of the page written, empty on failure.
  QString preview();

  QString output() const { return output_->toPlainText(); }
  QCheckBox* optionBox(int bit) const { return options_[static_cast<size_t>(bit)]; }
  QCheckBox* gameModeBox() const { return gameMode_; }
  QCheckBox* playerBox(int box) const { return players_[static_cast<size_t>(box)]; }
  QComboBox* presetBox() const { return presets_; }
  QComboBox* formatBox() const { return format_; }
  QComboBox* iconSetBox() const { return iconSet_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* deleteButton() const { return delete_; }
  QPlainTextEdit* commentBox() const { return comment_; }
  QCheckBox* stripTagsBox() const { return stripTags_; }

  // The questions and errors of "Save" and "Delete" (message boxes unless replaced, e.g. by
  // tests): confirm asks Yes/No under "Warning", showError shows an "Error" box.
  std::function<bool(const QString& text)> confirm;
  std::function<void(const QString& text)> showError;
  ReportPreview previewer;

 private:
  QWidget* buildOptionsPanel();
  QLayout* buildOutputPane();
  void attach(DesktopContext& context);
  void fillPresets();
  void optionChanged();
  void presetPicked(int index);
  void updateEnabling();
  void fillPlayerBoxes();

  DesktopContext* context_ = nullptr;
  const ShownGame* game_ = nullptr;
  bool applying_ = false;  // controls being set from a value: no "Custom", no storing

  QComboBox* presets_;
  QPushButton* save_;
  QPushButton* delete_;
  QComboBox* format_;
  QLabel* functionLabel_;
  QComboBox* function_;
  QLabel* iconSetLabel_;
  QComboBox* iconSet_;
  QCheckBox* gameMode_;
  std::array<QCheckBox*, 30> options_{};
  std::array<QCheckBox*, 10> players_{};
  QPlainTextEdit* comment_;
  QCheckBox* stripTags_;
  QPlainTextEdit* output_;
};

}  // namespace vantor
