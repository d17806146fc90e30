/*
 * Drives the settings view through its own widgets and checks that a change reaches the live
 * settings and the config on disk, and that a reset comes back into the controls; folder text
 * clean-up is tested on its own. Widgets are found by caption or by their place beside a label, so
 * these tests depend on the wording and the layout.
 */
#include "views/settings/settings_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "app/config_store.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

template <typename T>
T* FindByText(QWidget* parent, const QString& text) {
  for (T* widget : parent->findChildren<T*>()) {
    if (widget->text() == text) return widget;
  }
  return nullptr;
}

// The edit in the same grid row as a label.
QLineEdit* EditBeside(QWidget* parent, const QString& label) {
  for (QLabel* l : parent->findChildren<QLabel*>()) {
    if (l->text() != label) continue;
    for (QLineEdit* edit : parent->findChildren<QLineEdit*>()) {
      // Geometry is relative to the parent widget, so the centers can be compared only between
      // siblings. Less than 12 pixels apart vertically counts as the same row.
      if (edit->parentWidget() == l->parentWidget() &&
          std::abs(edit->geometry().center().y() - l->geometry().center().y()) < 12)
        return edit;
    }
  }
  return nullptr;
}

TEST(SettingsDlg, AChangeInTheViewReachesConfigCfg) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  SettingsDlg* view = program.window().settingsView();
  program.window().showView(kKindSettings);
  // EditBeside compares positions, so the window gets a size and is shown before the lookup.
  program.window().resize(1100, 720);
  program.window().show();
  QCheckBox* autoCopy = FindByText<QCheckBox>(view, "Automatically copy new replays");
  QCheckBox* gameLength = FindByText<QCheckBox>(view, "Game length");
  ASSERT_TRUE(autoCopy && gameLength);
  ASSERT_FALSE(autoCopy->isChecked());
  autoCopy->click();
  gameLength->click();
  QLineEdit* maxFiles = EditBeside(view, "Maximum number of files:");
  ASSERT_TRUE(maxFiles);
  // As typed: the edit's text changes and it says so.
  maxFiles->setText("150");
  // Qt emits textEdited for user input but not for setText, so the signal is raised by hand.
  maxFiles->textEdited("150");
  ASSERT_TRUE(view->save());
  // A second store loads the folder afresh, so the values below come from disk and not from the
  // running program.
  ConfigStore stored(program.dataFolder());
  stored.Load();
  EXPECT_EQ(stored.GetInt("autoCopy", 0), 1);
  EXPECT_EQ(stored.GetInt("selColumns", 0), 0x20);
  EXPECT_EQ(stored.GetInt("maxFiles", 0), 150);
  // Zero is refused: the edit shows the current number again.
  maxFiles->setText("0");
  maxFiles->textEdited("0");
  EXPECT_EQ(maxFiles->text(), "150");
  EXPECT_EQ(program.context().settings.maxFiles, 150);
}

TEST(SettingsDlg, ResetToDefaultRefillsTheControls) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  SettingsDlg* view = program.window().settingsView();
  QCheckBox* tray = FindByText<QCheckBox>(view, "Minimize to system tray");
  ASSERT_TRUE(tray && tray->isChecked());
  tray->click();
  EXPECT_FALSE(program.context().settings.useTray);
  view->resetToDefaults();
  EXPECT_TRUE(program.context().settings.useTray);
  EXPECT_TRUE(tray->isChecked());
}

TEST(SettingsDlg, FolderTextsGetSlashesAndOneTrailingSlash) {
  EXPECT_EQ(NormalizeFolderText("C:/Games/Warcraft III"), "C:/Games/Warcraft III/");
  // Backslashes turn into slashes and the two at the end become one. The empty text below stays
  // empty instead of turning into "/", which would name the root.
  EXPECT_EQ(NormalizeFolderText("\\home\\me\\wc3\\\\"), "/home/me/wc3/");
  EXPECT_EQ(NormalizeFolderText(""), "");
}

}  // namespace
}  // namespace vantor::test
