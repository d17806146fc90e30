#include <gtest/gtest.h>

#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "views/library/folder_list.h"
#include "views/replay/game_info/game_info_dlg.h"
#include "views/library/library_tree.h"
#include "views/shell/single_instance.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

fs::path Demo() { return EnvPath("VANTOR_DEMO"); }

TEST(VantorDlg, AnotherGameGetsFourTabsAndTheThirdIsActions) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  EXPECT_EQ(window.tabs()->count(), VantorDlg::kPageCount);  // no replay: the full set
  // A ladder game of the classic melee maps: no DotA pages.
  const fs::path melee = EnvPath("VANTOR_TESTDATA") / "replays/classic/PBug90_w3gjs__replays__standard.w3g";
  ASSERT_TRUE(window.openReplay(melee));
  ASSERT_FALSE(window.replay().isDota);
  ASSERT_EQ(window.tabs()->count(), 4);
  window.selectTab(2);
  EXPECT_EQ(window.currentPage(), 4);
  EXPECT_EQ(window.tabs()->tabText(2), "Actions");
  EXPECT_EQ(window.windowTitle(), "Vantor - PBug90_w3gjs__replays__standard.w3g");
}

// A replay of patch 1.32 or later is refused with the reason the command line gives.
TEST(VantorDlg, ANewerReplaySaysWhyItIsNotShown) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  const fs::path newer =
      EnvPath("VANTOR_TESTDATA") / "replays/newer/dd-ta_w3g-parser__tests__fixtures__replay_50000.w3g";
  EXPECT_FALSE(window.openReplay(newer));
  QTreeWidget* facts = static_cast<GameInfoDlg*>(window.page(0))->facts();
  ASSERT_EQ(facts->topLevelItemCount(), 2);
  EXPECT_EQ(facts->topLevelItem(0)->text(1), "Failed to parse replay!");
  EXPECT_EQ(facts->topLevelItem(1)->text(1), "newer replay format, not supported yet");
}

// At the size a first start opens with, every tab of a DotA game is in view with its whole label:
// none hides behind the tab bar's scroll arrows.
TEST(VantorDlg, EveryTabIsInViewAtTheFirstSize) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(Demo()));
  window.resize(1100, 720);
  window.show();
  QApplication::processEvents();
  const QTabBar* bar = window.tabs()->tabBar();
  ASSERT_EQ(bar->count(), VantorDlg::kPageCount);
  const QRect shown = bar->rect().intersected(window.tabs()->rect());
  for (int i = 0; i < bar->count(); ++i) {
    const QRect tab = bar->tabRect(i);
    EXPECT_TRUE(shown.contains(tab)) << bar->tabText(i).toStdString() << " at " << tab.left() << "-" << tab.right()
                                     << " of " << shown.width();
    EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << bar->tabText(i).toStdString();
  }
}

TEST(VantorDlg, OpensFoldersAndRelativePathsFromThePathBar) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  WriteFile(program.replays() / "Sub/a.w3g");
  fs::create_directories(program.replays() / "Other");
  window.rebuildTree();
  window.openAddress(QString::fromStdString((program.replays() / "Sub").string()));
  EXPECT_EQ(window.viewKind(), kKindFolder);
  EXPECT_EQ(window.currentFolder(), program.replays() / "Sub");
  window.openAddress("..\\Other");
  EXPECT_EQ(window.currentFolder(), program.replays() / "Other");
  window.openAddress("missing.w3g");
  EXPECT_EQ(window.viewKind(), kKindReplay);
  EXPECT_FALSE(window.hasReplay());
}

// "Automatically view" and "Automatically copy new replays": a new LastReplay.w3g is opened and
// kept under "copyFormat" in the replay folder once it holds still for a poll.
TEST(VantorDlg, TheWatcherOpensAndCopiesANewLastReplay) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  SettingsValues& settings = program.context().settings;
  settings.autoView = true;
  settings.autoCopy = true;
  settings.copyFormat = "Autocopy/<file> <n>";
  fs::path last = program.replays() / "LastReplay.w3g";
  fs::copy_file(Demo(), last);
  SetModified(last, 1000000000);
  window.takeWatcherBaseline();
  window.checkNewReplay();
  window.checkNewReplay();
  EXPECT_FALSE(window.hasReplay());  // the one there at start is not new
  SetModified(last, 1000000100);
  window.checkNewReplay();
  EXPECT_FALSE(window.hasReplay());  // it may still be growing
  window.checkNewReplay();
  EXPECT_TRUE(window.hasReplay());
  EXPECT_EQ(window.pathBar()->text(), QString::fromStdString(last.string()));
  EXPECT_TRUE(window.tree()->findKey(QString::fromStdString(last.string())));
  const fs::path copy = program.replays() / "Autocopy" / "LastReplay 1.w3g";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(fs::file_size(copy), fs::file_size(last));
}

TEST(VantorDlg, PlacementIsStoredButNeverMinimized) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  window.show();
  window.setGeometry(40, 50, 1000, 700);
  window.storePlacement();
  SettingsValues& s = program.context().settings;
  EXPECT_EQ(s.wndWidth, 1000);
  EXPECT_EQ(s.wndHeight, 700);
  EXPECT_EQ(s.wndShow, 5);
  window.showMinimized();
  window.storePlacement();
  EXPECT_EQ(s.wndShow, 5);
}

// A second start of the real program with a path hands it to the running one and ends.
TEST(SingleInstance, ASecondProcessHandsItsPathOver) {
  TempFolder data;
  SingleInstance running(data.path());
  QStringList received;
  ASSERT_TRUE(running.listen([&](const QStringList& paths) { received = paths; }));
  QProcess second;
  second.start(QString::fromStdString(EnvPath("VANTOR_GUI").string()),
               {"--data-dir", QString::fromStdString(data.path().string()), "some game.w3g"});
  ASSERT_TRUE(second.waitForStarted(10000));
  for (int i = 0; i < 200 && received.isEmpty(); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    second.waitForFinished(10);
  }
  // The loop's short waits may already have seen it end (waitForFinished is false then).
  ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_EQ(received.size(), 1);
  EXPECT_TRUE(received[0].endsWith("/some game.w3g"));
  EXPECT_TRUE(QFileInfo(received[0]).isAbsolute());
}

TEST(SingleInstance, TheWindowOpensAHandedOverReplay) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  program.window().handOver({QString::fromStdString(Demo().string())});
  EXPECT_TRUE(program.window().hasReplay());
}

// --help and --version answer on a terminal with no display at all (no X, no Wayland, Qt's
// default platform), and a wrong command line says so there.
TEST(CommandLine, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* arg;
    int exit;
    const char* out;  // the start of standard output
    const char* err;  // text in standard error
  };
  for (const Case& c : {Case{"--help", 0, "usage: vantor ", ""}, Case{"--version", 0, "vantor 2.09\n", ""},
                        Case{"--bogus", 2, "", "unknown option --bogus"}}) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    program.setProcessEnvironment(env);
    program.start(QString::fromStdString(EnvPath("VANTOR_GUI").string()), {c.arg});
    ASSERT_TRUE(program.waitForFinished(20000)) << c.arg;
    const std::string out = program.readAllStandardOutput().toStdString();
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.arg;
    EXPECT_EQ(program.exitCode(), c.exit) << c.arg << ": " << err;
    EXPECT_EQ(out.rfind(c.out, 0), 0u) << c.arg << ": " << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << c.arg << ": " << err;
  }
}

// The screenshots of every page, also at 200 %, written by the real program.
TEST(Screenshots, EveryPageIsWrittenAsPng) {
  for (const char* scale : {"1", "2"}) {
    TempFolder out;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", scale);
    env.insert("VANTOR_HOME", QString::fromStdString((out / "home").string()));
    program.setProcessEnvironment(env);
    program.start(
        QString::fromStdString(EnvPath("VANTOR_GUI").string()),
        {"--screenshot", QString::fromStdString((out / "shots").string()), QString::fromStdString(Demo().string())});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    for (const char* name : {"main-window", "game-info", "chat", "actions", "action-log", "library", "settings-general",
                             "settings-replay"}) {
      QImage image(QString::fromStdString((out / "shots" / (std::string(name) + ".png")).string()));
      EXPECT_FALSE(image.isNull()) << name;
      EXPECT_GE(image.width(), 1000 * std::atoi(scale)) << name;
    }
    if (const char* keep = std::getenv("VANTOR_KEEP_SCREENSHOTS")) {
      fs::copy(out / "shots", fs::path(keep) / (std::string("scale-") + scale),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  }
}

}  // namespace
}  // namespace vantor::test
