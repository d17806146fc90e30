// The settings reach the desktop's replay loads as they reach the command line's: the action log
// ("useLog"), and what happens to a DotA version without data ("dataMode", "dataSave") with the
// "No data" question.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gamedata/mpq_resource_archive.h"
#include "views/shell/get_data_dlg.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

fs::path RealDotaGame() {
  return EnvPath("VANTOR_TESTDATA") /
         "replays/dota/zhangbo2008_some-replay-of-dota-20201025__11Game____99_ID501_21-06-05-13-47__1407244.w3g";
}

LaunchOptions Options(const TempFolder& home) {
  LaunchOptions options;
  options.dataDir = (home / "data").string();
  options.shippedResources = EnvPath("VANTOR_RESOURCES_MPQ");
  return options;
}

TEST(DesktopSettings, UseLogWritesTheActionLogOfTheReplayOpened) {
  for (bool useLog : {false, true}) {
    TempFolder home;
    {
      RecordingUi ui;
      VantorApp app(Options(home), ui);
      ASSERT_TRUE(app.load());
      app.context().settings.replayPath = home.path().string() + "/";
      app.context().settings.useLog = useLog;
      VantorDlg& window = app.createMainWindow();
      ASSERT_TRUE(window.openReplay(EnvPath("VANTOR_DEMO")));
      app.shutDown(/*saveSettings=*/false);
    }
    const fs::path log = home / "data" / "log.txt";
    EXPECT_EQ(fs::exists(log) && fs::file_size(log) > 0, useLog) << useLog;
  }
}

// A game read as a version without shipped tables: the question cannot be asked here, so with
// "dataMode" 0 (ask) the game is shown without DotA tables; with 1 the closest version's tables
// are copied and, with "dataSave", kept in the data folder's resources.mpq.
TEST(DesktopSettings, TheDataModeDecidesAboutAVersionWithoutDataAndTheQuestionNeverBlocks) {
  struct Case {
    int dataMode;
    bool dataSave;
    bool dota;
    bool saved;
  };
  for (const Case& c : {Case{0, true, false, false}, Case{1, false, true, false}, Case{1, true, true, true}}) {
    TempFolder home;
    {
      RecordingUi ui;
      VantorApp app(Options(home), ui);
      ASSERT_TRUE(app.load());
      DesktopContext& context = app.context();
      context.settings.replayPath = home.path().string() + "/";
      context.settings.dataMode = c.dataMode;
      context.settings.dataSave = c.dataSave;
      context.dotaVersion = ParseVersion("6.99");
      VantorDlg& window = app.createMainWindow();
      ASSERT_TRUE(window.openReplay(RealDotaGame())) << c.dataMode;
      EXPECT_EQ(window.replay().isDota, c.dota) << c.dataMode;
      app.shutDown(/*saveSettings=*/false);
    }
    auto opened = MpqResourceArchive::Open(home / "data" / "resources.mpq");
    ASSERT_TRUE(opened) << opened.error().message();
    auto& archive = *opened;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(archive->readFile("dota\\6.99.txt", bytes), c.saved) << c.dataMode << c.dataSave;
  }
}

TEST(GetDataDlg, OffersWhatCanBeDoneAndGivesTheChoice) {
  const VersionNumber v684 = ParseVersion("6.84"), v688 = ParseVersion("6.88f");
  GetDataDlg dialog(ParseVersion("6.85"), "Maps\\DotA v6.85.w3x", {v684, v688}, v684);
  EXPECT_EQ(dialog.action(0)->text(), "Copy data from closest version (6.84)");
  EXPECT_FALSE(dialog.okButton()->isEnabled());  // nothing chosen yet
  EXPECT_EQ(dialog.versionList()->currentText(), "6.84");
  EXPECT_EQ(dialog.mapEdit()->text(), "Maps\\DotA v6.85.w3x");

  struct Case {
    int action;
    bool always;  // "Always perform the selected action" can be ticked
    int mode;
    VersionNumber source;
    std::string map;
  };
  for (const Case& c : {Case{0, true, 1, v684, ""}, Case{1, false, 1, v688, ""},
                        Case{2, true, 2, 0, "Maps\\DotA v6.85.w3x"}, Case{3, false, 2, 0, "/maps/other.w3x"}}) {
    dialog.versionList()->setCurrentIndex(1);
    dialog.mapEdit()->setText("/maps/other.w3x");
    dialog.alwaysBox()->setChecked(false);
    dialog.action(c.action)->setChecked(true);
    EXPECT_TRUE(dialog.okButton()->isEnabled()) << c.action;
    EXPECT_EQ(dialog.alwaysBox()->isEnabled(), c.always) << c.action;
    dialog.alwaysBox()->setChecked(true);
    std::optional<NoDataChoice> choice = dialog.choice();
    ASSERT_TRUE(choice) << c.action;
    EXPECT_EQ(choice->mode, c.mode) << c.action;
    EXPECT_EQ(choice->sourceVersion, c.source) << c.action;
    EXPECT_EQ(choice->mapPath, c.map) << c.action;
    EXPECT_EQ(choice->always, c.always) << c.action;
    EXPECT_TRUE(choice->save);
  }
}

TEST(GetDataDlg, WithoutVersionsOrTheReplaysMapThoseChoicesAreOff) {
  GetDataDlg dialog(ParseVersion("6.85"), "", {}, 0);
  EXPECT_FALSE(dialog.action(0)->isEnabled());
  EXPECT_FALSE(dialog.action(1)->isEnabled());
  EXPECT_FALSE(dialog.versionList()->isEnabled());
  EXPECT_FALSE(dialog.action(2)->isEnabled());
  EXPECT_TRUE(dialog.action(3)->isEnabled());
}

}  // namespace
}  // namespace vantor::test
