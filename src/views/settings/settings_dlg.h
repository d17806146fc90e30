#pragma once
// The settings view: every setting on two tabs, "General" and "Replay". A change goes at once to
// the settings value and the settings store; the store is written to config.cfg every 10 seconds
// and at exit. "Reset to default" puts every setting back and refills the controls.

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "views/settings/automatic_update_check.h"
#include "views/shell/desktop_context.h"
#include "views/tools/update_dlg.h"

class QGridLayout;
class QGroupBox;
class QComboBox;
class QPushButton;

namespace vantor {

class ChatPreview;

class SettingsDlg : public QWidget {
 public:
  explicit SettingsDlg(DesktopContext& context, QWidget* parent = nullptr);

  // Writes the store to config.cfg (the 10-second timer and the exit).
  bool save();
  // Sets every control from the settings values.
  void refill();
  void resetToDefaults();
  QTabWidget* tabs() const { return tabs_; }
  bool minimizeToTray() const { return context_.settings.useTray; }

  // "Look for updates": the updates dialog, reading the version file first. Nothing while no
  // update address is set.
  void lookForUpdates();
  // The settings timer's steps: the automatic update check, then the save.
  void timerStep();
  AutomaticUpdateCheck& automaticUpdateCheck() { return automaticCheck_; }
  // The updates dialog on screen, or nullptr.
  UpdateDlg* updatesDialog() const { return updates_; }
  QPushButton* updatesButton() const { return updatesButton_; }

  // The replay folder changed ("Update"): the tree and the watcher start over.
  std::function<void()> onReplayFolderChanged;
  // A setting the library list shows changed ("showDetails", "selColumns").
  std::function<void()> onListSettingsChanged;
  std::function<void()> onAbout;
  std::function<void()> onCacheAll;

 protected:
  // The association box shows whether the desktop opens replays with this program; asked the
  // first time the view is shown, as asking starts a process.
  void showEvent(QShowEvent* event) override;

 private:
  void addWarcraftFolderRows(QGridLayout* grid, int& row);
  void addReplayFolderRows(QGridLayout* grid, int& row);
  QGroupBox* columnsBox();
  QWidget* generalTab();
  QWidget* replayTab();
  QCheckBox* addCheck(QGridLayout* grid, int row, int column, const char* label, bool SettingsValues::*field);
  QLineEdit* addNumber(QGridLayout* grid, int row, const char* label, int32_t SettingsValues::*field);
  QLineEdit* addText(QGridLayout* grid, int row, const char* label, std::string SettingsValues::*field);
  void changed();
  void updateReplayFolder(const QString& text);
  void updateAssociation(bool on);
  void showUpdates(bool fetchFirst, VersionNumber knownLatest);

  DesktopContext& context_;
  QTabWidget* tabs_;
  QTimer saveTimer_;
  std::vector<std::function<void()>> refills_;
  QLineEdit* replayFolder_ = nullptr;
  QCheckBox* association_ = nullptr;
  ChatPreview* preview_ = nullptr;
  bool associationRead_ = false;
  QPushButton* cacheAllButton_ = nullptr;
  QPushButton* updatesButton_ = nullptr;
  AutomaticUpdateCheck automaticCheck_{context_};
  QPointer<UpdateDlg> updates_;
};

// A path typed by a person, as the settings keep folders: '/' separators and one trailing '/'.
std::string NormalizeFolderText(const std::string& text);

}  // namespace vantor
