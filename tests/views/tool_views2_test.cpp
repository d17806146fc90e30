// The screenshot analysis and the updates: names read from a lobby picture drawn with the font of
// the shipped glyph sheet, a name corrected with "Modify", "Show player stats" of the game info
// view, and the updates dialog against a small web server of the test's own.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QPushButton>
#include <chrono>
#include <thread>

#include "app/library/cache/cache_entry.h"
#include "core/colors.h"
#include "gamedata/images/glyph_sheet.h"
#include "support/lobby_picture.h"
#include "support/local_http_server.h"
#include "views/widgets/color_list.h"
#include "views/replay/game_info/game_info_dlg.h"
#include "views/library/library_tree.h"
#include "views/tools/screenshot_dlg.h"
#include "views/settings/settings_dlg.h"
#include "views/shell/screenshots.h"
#include "app/library/lobby/lobby_screenshot.h"
#include "views/tools/update_dlg.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

// Processes events until the condition holds (false after 10 seconds).
template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The lobby as the game draws it, in the font the shipped glyph sheet was drawn from.
QImage LobbyPicture(const std::array<std::string, 12>& names) {
  std::ifstream in(VANTOR_FALLBACK_FONT, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto font = GlyphFont::Open(file, kLobbyFontPixels);
  EXPECT_TRUE(font) << (font ? "" : font.error().message());
  return font ? ToQImage(DrawLobbyPicture(**font, names, 1024)).copy() : QImage();
}

// A cached game of the named players (team 0 the first half), the Sentinel winning.
CacheEntry CachedGame(int64_t time, const std::vector<std::u16string>& names) {
  CacheEntry e;
  e.present = kSummaryBits;
  e.fileTime = time;
  e.path = "/cached/" + std::to_string(time) + ".w3g";
  e.length = 2400000 + static_cast<int32_t>(time);
  e.winner = 1;
  e.playerCount = static_cast<uint8_t>(names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    CachePlayer& p = e.players[k];
    p.name = names[k];
    p.heroNumber = static_cast<uint8_t>(k + 1);
    p.stats = {static_cast<int16_t>(k + 2), 3, 40, 4, 0};
    p.team = k < names.size() / 2 ? 0 : 1;
  }
  return e;
}

// The list's rows as "Heading" or "name|games|best|worst|won", one a line.
std::string ListRows(const ScreenshotDlg& view) {
  QStringList rows;
  for (int i = 0; i < view.list()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = view.list()->topLevelItem(i);
    QStringList cells;
    for (int c = 0; c < 5; ++c) cells << row->text(c);
    rows << (row->data(0, kRowValueRole).toUInt() == 0 ? row->text(0) : cells.join('|'));
  }
  return rows.join('\n').toStdString() + "\n";
}

QTreeWidgetItem* RowNamed(const ScreenshotDlg& view, const QString& name) {
  auto found = view.list()->findItems(name, Qt::MatchExactly, 0);
  return found.isEmpty() ? nullptr : found.first();
}

TEST(ScreenshotAnalysis, NamesOfTheClipboardLobbyWithTheirGamesAndModify) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  GameCache& cache = program.context().gameCache;
  cache.put(CachedGame(1, {u"Ravenholm", u"Nightfall", u"Morrowind", u"Veyra"}));
  cache.put(CachedGame(2, {u"Ravenholm", u"Nightfall", u"Stranger", u"Someone"}));
  cache.put(CachedGame(3, {u"Veyra", u"Kiwitea"}));
  VantorDlg& window = program.window();
  window.show();

  // Nothing on the clipboard: the empty lobby.
  QApplication::clipboard()->clear();
  ASSERT_TRUE(window.tree()->selectKey("[Screenshot]"));
  ScreenshotDlg& view = *window.screenshotView();
  EXPECT_EQ(window.viewKind(), kKindScreenshot);
  EXPECT_EQ(ListRows(view), "Sentinel\n||||\n||||\n||||\n||||\n||||\nScourge\n||||\n||||\n||||\n||||\n||||\n");
  EXPECT_TRUE(view.report()->toPlainText().isEmpty());

  // "Kiwi1ea" stands for a name the reader got wrong.
  std::array<std::string, 12> names = {"Nightfall", "Ravenholm", "", "", "", "Morrowind", "Veyra", "Kiwi1ea"};
  QApplication::clipboard()->setImage(LobbyPicture(names));
  QPushButton* refresh = nullptr;
  for (QPushButton* b : view.findChildren<QPushButton*>())
    if (b->text() == "Refresh") refresh = b;
  ASSERT_TRUE(refresh);
  refresh->click();
  ASSERT_EQ(view.players().size(), 10u);  // no observers read: no observer rows
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(view.players()[i].name, names[i]) << i;
  EXPECT_EQ(ListRows(view),
            "Sentinel\nNightfall|2|3-3|3-3|100%\nRavenholm|2|2-3|2-3|100%\n||||\n||||\n||||\nScourge\nMorrowind|1|4-3|"
            "4-3|0%\nVeyra|2|5-3|2-3|50%\nKiwi1ea||||\n||||\n||||\n");
  // The rows carry their slot's colour; a player found in the cache is marked.
  EXPECT_EQ(RowNamed(view, "Veyra")->data(0, kRowValueRole).toUInt(), 0xFF000000u | LightPlayerColor(8));
  EXPECT_EQ(RowNamed(view, "Kiwi1ea")->data(0, kRowValueRole).toUInt(), LightPlayerColor(9));
  EXPECT_EQ(view.report()->toPlainText(),
            "Nightfall, Ravenholm have played 1 games together.\n"
            "Nightfall, Ravenholm, Morrowind, Veyra have played 1 games together.");

  // A heading gives nothing to modify; a player row does.
  view.list()->setCurrentItem(view.list()->topLevelItem(0));
  EXPECT_FALSE(view.modifyButton()->isEnabled());
  view.list()->setCurrentItem(RowNamed(view, "Kiwi1ea"));
  EXPECT_TRUE(view.modifyButton()->isEnabled());
  EXPECT_EQ(view.nameEdit()->text(), "Kiwi1ea");
  view.nameEdit()->setText("Kiwitea");
  view.modifyButton()->click();
  EXPECT_EQ(view.players()[7].name, "Kiwitea");
  EXPECT_NE(ListRows(view).find("\nKiwitea|1|3-3|3-3|0%\n"), std::string::npos);
  EXPECT_TRUE(view.report()->toPlainText().endsWith("Veyra, Kiwitea have played 1 games together."));
  EXPECT_EQ(view.nameEdit()->text(), "Kiwitea");  // the row stays selected

  // A found player's row opens his games.
  view.list()->setCurrentItem(RowNamed(view, "Veyra"));
  emit view.list()->itemActivated(RowNamed(view, "Veyra"), 0);
  EXPECT_EQ(window.viewKind(), kKindPlayerStats);
  EXPECT_EQ(window.pathBar()->text(), "Player:Veyra");
}

// A name in Chinese letters, which the glyph sheet does not hold, is listed as unreadable and
// looked up in no game; typed in with "Modify", it is a name like any other.
TEST(ScreenshotAnalysis, ANameTheSheetCannotReadIsShownUnreadableUntilTyped) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  program.context().gameCache.put(CachedGame(1, {u"Nightfall", u"天下无敌"}));
  ScreenshotDlg view(program.context());
  std::ifstream in(VANTOR_FALLBACK_FONT, std::ios::binary);
  auto font = GlyphFont::Open({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, kLobbyFontPixels);
  ASSERT_TRUE(font) << font.error().message();
  Image lobby = DrawLobbyPicture(**font, {"Nightfall"}, 1024);
  WriteNameInFont(lobby, VANTOR_CJK_FONT, 5, U"天下无敌");
  view.analysePicture(ToQImage(lobby).copy(), "a lobby");
  ASSERT_EQ(view.players().size(), 10u);
  EXPECT_TRUE(view.players()[5].unreadable);
  EXPECT_EQ(ListRows(view),
            "Sentinel\nNightfall|1|2-3|2-3|100%\n||||\n||||\n||||\n||||\nScourge\n(unreadable)||||\n||||\n||||\n"
            "||||\n||||\n");
  QTreeWidgetItem* unreadable = RowNamed(view, "(unreadable)");
  ASSERT_TRUE(unreadable);
  EXPECT_TRUE(unreadable->font(0).italic());
  EXPECT_FALSE(unreadable->toolTip(0).isEmpty());
  view.list()->setCurrentItem(unreadable);
  EXPECT_TRUE(view.nameEdit()->text().isEmpty());  // no guess to start from
  view.nameEdit()->setText("天下无敌");
  view.modifyButton()->click();
  EXPECT_FALSE(view.players()[5].unreadable);
  EXPECT_NE(ListRows(view).find("\nScourge\n天下无敌|1|3-3|3-3|0%\n"), std::string::npos) << ListRows(view);
  EXPECT_EQ(view.report()->toPlainText(), "Nightfall, 天下无敌 have played 1 games together.");
}

TEST(ScreenshotAnalysis, PictureFilesAndObservers) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  ScreenshotDlg view(program.context());
  std::array<std::string, 12> names = {"Nightfall", "", "", "", "", "", "", "", "", "", "", "~watch~"};
  const fs::path png = program.dataFolder() / "lobby.png";
  ASSERT_TRUE(LobbyPicture(names).save(QString::fromStdString(png.string()), "PNG"));
  const fs::path jpeg = program.dataFolder() / "lobby.jpg";
  ASSERT_TRUE(LobbyPicture(names).save(QString::fromStdString(jpeg.string()), "JPEG", 100));
  for (const fs::path& file : {png, jpeg}) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(view.openPicture(QString::fromStdString(file.string())));
    ASSERT_EQ(view.players().size(), 12u);  // an observer read: both observer rows
    EXPECT_EQ(view.players()[0].name, "Nightfall");
    EXPECT_EQ(view.players()[11].name, "~watch~");
    EXPECT_NE(ListRows(view).find("\nObservers\n||||\n~watch~||||\n"), std::string::npos);
    EXPECT_FALSE(view.picture().isNull());
  }
  // Not a picture: the reason is shown and the rows stay.
  const fs::path broken = program.dataFolder() / "broken.png";
  WriteFile(broken, "not a png");
  EXPECT_FALSE(view.openPicture(QString::fromStdString(broken.string())));
  EXPECT_TRUE(view.status()->text().startsWith("Cannot read the picture")) << view.status()->text().toStdString();
  EXPECT_EQ(view.players().size(), 12u);
}

TEST(ScreenshotAnalysis, ShowPlayerStatsOfTheGameOnScreen) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  window.show();
  ASSERT_TRUE(window.openReplay(EnvPath("VANTOR_DEMO")));
  ASSERT_TRUE(window.report().isDota);
  QPushButton* stats = nullptr;
  for (QPushButton* b : window.page(0)->findChildren<QPushButton*>())
    if (b->text() == "Show player stats") stats = b;
  ASSERT_TRUE(stats);
  ASSERT_TRUE(stats->isEnabled());
  stats->click();
  EXPECT_EQ(window.viewKind(), kKindScreenshot);
  const ScreenshotDlg& view = *window.screenshotView();
  std::vector<std::string> expected;
  for (const LobbyPlayer& row : LobbyRowsOfGame(window.report())) expected.push_back(row.name);
  std::vector<std::string> shown;
  for (const LobbyPlayer& row : view.players()) shown.push_back(row.name);
  EXPECT_EQ(shown, expected);
  ASSERT_FALSE(shown.empty());
  // Opening the game put it in the cache: every player has this one game, which alone is not
  // history for the played-together report.
  for (const LobbyPlayer& row : view.players()) EXPECT_EQ(row.games, row.name.empty() ? 0 : 1) << row.name;
  EXPECT_TRUE(view.report()->toPlainText().isEmpty());
}

TEST(Updates, TheChangeLogOfNewerVersionsFromTheServer) {
  const std::string log = "**2.11\nSearch by hero.\n**2.10\nLobby pictures.\n**2.09\nOld news.\n";
  LocalHttpServer server({{"/version.txt", "2.11\n"}, {"/changes.txt", log}});
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  program.context().settings.autoUpdate = false;  // no check at the start
  program.context().settings.updateVersionUrl = server.url("/version.txt");
  program.context().settings.updateChangelogUrl = server.url("/changes.txt");
  VantorDlg& window = program.window();
  window.show();
  window.showView(kKindSettings);
  SettingsDlg& settings = *window.settingsView();
  ASSERT_TRUE(settings.updatesButton()->isEnabled());
  settings.updatesButton()->click();
  ASSERT_TRUE(settings.updatesDialog());
  ASSERT_TRUE(WaitFor([&] { return settings.updatesDialog()->finished(); }));
  EXPECT_EQ(settings.updatesDialog()->text()->toPlainText(),
            "Current version: 2.09\nLast version: 2.11\n\nChangelog:\n**2.11\nSearch by hero.\n**2.10\nLobby "
            "pictures.\n");
  EXPECT_FALSE(settings.updatesDialog()->error()->isVisible());
  EXPECT_EQ(server.requests(), 2);
  settings.updatesDialog()->close();

  // The automatic check: the first tick of a new day reads the version file in the background, a
  // later tick marks the day and shows the change log (read once more).
  SettingsValues& values = program.context().settings;
  values.autoUpdate = true;
  values.lastUpdate = 100;
  AutomaticUpdateCheck& check = settings.automaticUpdateCheck();
  ASSERT_TRUE(WaitFor([&] { return !settings.updatesDialog(); }));
  check.tick(101);
  ASSERT_TRUE(WaitFor([&] { return !check.checking(); }));
  EXPECT_EQ(check.latest(), ParseVersion("2.11"));
  EXPECT_FALSE(settings.updatesDialog());
  check.tick(101);
  EXPECT_EQ(values.lastUpdate, 101);
  ASSERT_TRUE(settings.updatesDialog());
  ASSERT_TRUE(WaitFor([&] { return settings.updatesDialog()->finished(); }));
  EXPECT_TRUE(settings.updatesDialog()->text()->toPlainText().endsWith("Lobby pictures.\n"));
  EXPECT_EQ(server.requests(), 4);
  settings.updatesDialog()->close();
  check.tick(101);  // the day is marked
  EXPECT_FALSE(check.checking());
  EXPECT_EQ(server.requests(), 4);
}

// While no newer version is known the day stays unmarked; the server is asked again only hours
// later, after an answer with the same version and after a failure (a missing version file).
TEST(Updates, TheAutomaticCheckWaitsHoursBeforeAskingAgain) {
  LocalHttpServer server(std::map<std::string, std::string>{{"/version.txt", "2.09\n"}});
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  SettingsValues& values = program.context().settings;
  values.autoUpdate = true;
  // Marked for the real today, so that the settings view's own check keeps still; this one
  // runs on day 101.
  const int32_t realToday = static_cast<int32_t>(std::time(nullptr) / 86400);
  values.lastUpdate = realToday;
  const int64_t now = 101 * 86400 + 3600;
  AutomaticUpdateCheck check(program.context());
  struct Step {
    const char* url;  // the version file's address
    int64_t at;       // seconds after `now`
    int requests;     // the server's count after the tick
  };
  for (const Step& step : {Step{"/version.txt", 0, 1}, Step{"/version.txt", 10, 1}, Step{"/version.txt", 600, 1},
                           Step{"/missing.txt", 6 * 3600 - 10, 1}, Step{"/missing.txt", 6 * 3600, 2},
                           Step{"/missing.txt", 6 * 3600 + 1800, 2}, Step{"/missing.txt", 7 * 3600, 3},
                           Step{"/missing.txt", 8 * 3600, 3}, Step{"/missing.txt", 9 * 3600, 4}}) {
    values.updateVersionUrl = server.url(step.url);
    check.tick(101, now + step.at);
    ASSERT_TRUE(WaitFor([&] { return !check.checking(); }));
    WaitFor([&] { return server.requests() >= step.requests; });  // the server counts after answering
    EXPECT_EQ(server.requests(), step.requests) << "at +" << step.at << " s";
  }
  EXPECT_EQ(values.lastUpdate, realToday);
}

TEST(Updates, NothingHappensWithoutAnUpdateAddress) {
  LocalHttpServer server({{"/version.txt", "2.11\n"}, {"/changes.txt", "**2.11\nNew.\n"}});
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  SettingsValues& values = program.context().settings;
  values.updateVersionUrl.clear();
  values.updateChangelogUrl = server.url("/changes.txt");
  values.autoUpdate = true;
  values.lastUpdate = 0;
  VantorDlg& window = program.window();
  window.show();
  window.showView(kKindSettings);
  SettingsDlg& settings = *window.settingsView();
  EXPECT_FALSE(settings.updatesButton()->isEnabled());
  settings.lookForUpdates();
  for (int tick = 0; tick < 3; ++tick) settings.timerStep();
  QApplication::processEvents();
  EXPECT_FALSE(settings.automaticUpdateCheck().checking());
  EXPECT_FALSE(settings.updatesDialog());
  EXPECT_EQ(values.lastUpdate, 0);
  EXPECT_EQ(server.requests(), 0);
}

// The lobby the pictures show for the demo game, with its players' names (blanks, underscores,
// tails below the baseline), read back name for name at the common screen heights.
TEST(Lobby, TheDemoLobbyReadsTenOfTenAtCommonHeights) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  GlyphSheet sheet;
  ASSERT_TRUE(LoadShippedGlyphSheet(*program.context().archive, sheet));
  const std::array<std::string, 12> names = {"Nightfall", "Ravenholm", "kiwi_tea", "Morrowind", "L1ghtbringer",
                                             "DarkTerror", "Pudgelicious", "Veyra", "sn0wbound", "The Ancient One",
                                             "", ""};
  const QImage lobby = DrawGlyphLobby(sheet, names);
  for (int height : {1024, 1080, 1200, 900, 768}) {
    QImage picture = lobby.scaledToHeight(height, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    RgbImage rgb{picture.width(), picture.height(), {}};
    for (int y = 0; y < picture.height(); ++y) {
      const uchar* line = picture.constScanLine(y);
      rgb.rgb.insert(rgb.rgb.end(), line, line + picture.width() * 3);
    }
    EXPECT_EQ(RecogniseLobby(rgb, sheet), ReadableNames(names)) << height;
  }
}

}  // namespace
}  // namespace vantor::test
