#pragma once
// The "No data" question of the desktop program: a replay's DotA version has no data tables in
// the resources, and the user chooses to copy the tables of a known version or to build them
// from a map (the one the replay names or another), whether to keep the result as that
// version's data, and whether to do the same for later replays without asking ("dataMode" and
// "dataSave").

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "analysis/dota_data_store.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantor {

class GetDataDlg : public QDialog {
 public:
  // versions: the known versions, ascending; closest: the one nearest to version (0: none).
  GetDataDlg(VersionNumber version, const std::string& mapPath, const std::vector<VersionNumber>& versions,
             VersionNumber closest, QWidget* parent = nullptr);

  // What was chosen; nullopt until a choice is made.
  std::optional<NoDataChoice> choice() const;

  QRadioButton* action(int index) const { return actions_[static_cast<size_t>(index)]; }  // 0-3
  QComboBox* versionList() const { return versionList_; }
  QLineEdit* mapEdit() const { return mapEdit_; }
  QCheckBox* saveBox() const { return save_; }
  QCheckBox* alwaysBox() const { return always_; }
  QPushButton* okButton() const { return ok_; }

 private:
  void update();

  VersionNumber closest_;
  std::string replayMap_;
  std::vector<QRadioButton*> actions_;
  QComboBox* versionList_ = nullptr;
  QLineEdit* mapEdit_ = nullptr;
  QCheckBox* save_ = nullptr;
  QCheckBox* always_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Asks with the dialog. A program that cannot ask (the screenshots, the tests, no display) never
// shows it and answers cancel, so the game is shown without DotA tables.
class DialogNoDataPrompt : public NoDataPrompt {
 public:
  explicit DialogNoDataPrompt(bool interactive) : interactive_(interactive) {}
  std::optional<NoDataChoice> ask(VersionNumber version, std::string_view mapPath, DotaDataStore& store) override;

 private:
  bool interactive_;
};

}  // namespace vantor
