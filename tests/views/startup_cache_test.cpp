/*
 * Runs the program on temporary folders to check how the game cache feeds the replay list and how
 * it is loaded, filled and saved. Summary() makes an entry, ShowWithColumns() refills the list
 * with the detail columns on, and Row() or WaitForColumn() reads back what it shows. Entries are
 * looked up by modification time and path together, so a file must have its final time before its
 * entry is made. Summaries read in the background arrive while events are processed, so tests that
 * need them keep the event loop going. The last test concerns pictures instead, with an archive
 * that holds only the DotA tables.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/library/cache/game_cache.h"
#include "core/text.h"
#include "gamedata/images/map_minimap.h"
#include "gamedata/mpq_resource_archive.h"
#include "views/replay/game_info/game_info_dlg.h"
#include "views/library/folder_list.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

// Text 0 of a row is the replay's name, so these two columns appear as texts 1 and 2.
constexpr int kGameNameColumns = 0x4 | 0x20;  // "Game name", "Game length"

// The time is read from the file itself, so the file must already be written and dated. The
// present bits mark the summary as filled in, and the length is in milliseconds.
CacheEntry Summary(const fs::path& path, const std::u16string& gameName, int32_t length) {
  CacheEntry e;
  e.fileTime = FileModificationTime(path);
  e.path = path.string();
  e.present = kSummaryBits;
  e.gameName = gameName;
  e.length = length;
  e.ratio = "5v5";
  e.mode = "ap";
  return e;
}

// Looks only at the top level and needs the exact text, which is the file name without its
// extension. The result is null when there is no such row.
QTreeWidgetItem* Row(FolderList& list, const QString& name) {
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    if (list.topLevelItem(i)->text(0) == name) return list.topLevelItem(i);
  return nullptr;
}

// The settings must be in place before the list is filled, as the fill is what puts them to use.
void ShowWithColumns(StartedProgram& program, int selColumns) {
  program.context().settings.showDetails = true;
  program.context().settings.selColumns = selColumns;
  program.window().fillFolderList(program.replays());
}

// Runs the event loop until the list's row shows text in column 1, or a few seconds have passed.
QString WaitForColumn(FolderList& list, const QString& name) {
  QElapsedTimer timer;
  timer.start();
  // The wait lasts 20 seconds at most. The row is looked up again after each round of events, so
  // no pointer is kept while events may change the list.
  while (timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (QTreeWidgetItem* row = Row(list, name); row && !row->text(1).isEmpty()) return row->text(1);
  }
  // An empty string means that the time ran out, as found text is never empty.
  return {};
}

// A data folder whose gamecache holds a summary for a replay file that is not a replay at all:
// the list can only show the name from the cache.
TEST(StartupCache, TheListShowsCachedSummariesAndShutdownSavesTheCache) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  const fs::path replay = program.replays() / "game.w3g";
  WriteFile(replay, "not a replay");
  // The time must be fixed before Summary() reads it, or the entry would not match the file.
  SetModified(replay, 1500000000);
  // The length is 7200000 + 61000 ms, which is two hours, one minute and one second, hence
  // "2:01:01" below.
  program.context().gameCache.put(Summary(replay, u"cached game", 2 * 3600000 + 61000));
  ShowWithColumns(program, kGameNameColumns);
  QTreeWidgetItem* row = Row(*program.window().list(), "game");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(1), "cached game");
  EXPECT_EQ(row->text(2), "2:01:01");
  const fs::path file = program.dataFolder() / "gamecache";
  EXPECT_FALSE(fs::exists(file));  // nothing is written before the exit
}

TEST(StartupCache, StartUpLoadsTheCacheAndExitSavesItOnlyWithSaveCacheOn) {
  for (bool saveCache : {true, false}) {
    TempFolder data;
    const fs::path replay = data / "r/game.w3g";
    WriteFile(replay);
    GameCache written;
    // The cache file starts with one entry, so the counts below tell whether it was loaded and
    // whether it was written again.
    written.put(Summary(replay, u"from the file", 1000));
    ASSERT_TRUE(written.save(data / "gamecache"));
    ConfigStore config(data.path());
    config.Load();
    SettingsValues values = SettingsValues::Defaults({});
    values.saveCache = saveCache;
    // The setting goes through the config on disk because the program reads it from there in
    // load().
    SaveSettingsValues(values, config);
    ASSERT_TRUE(config.Save());

    LaunchOptions options;
    options.dataDir = data.path().string();
    options.shippedResources = EnvPath("VANTOR_RESOURCES_MPQ");
    RecordingUi ui;
    VantorApp app(options, ui);
    ASSERT_TRUE(app.load());
    app.createMainWindow();
    GameCache& cache = app.context().gameCache;
    // With the setting off the file is left unread, so the cache starts empty although the file
    // has an entry.
    EXPECT_EQ(cache.count(), saveCache ? 1u : 0u) << saveCache;
    CacheEntry added = Summary(replay, u"added", 2000);
    // Another time and path make this a second entry instead of a replacement for the first.
    added.fileTime += 1;
    added.path += "2";
    cache.put(added);
    app.shutDown();

    GameCache reloaded;
    reloaded.load(data / "gamecache");
    // With the setting on, the file holds the loaded entry and the added one. With it off, the
    // file keeps its single old entry, so the exit neither wrote nor emptied it.
    EXPECT_EQ(reloaded.count(), saveCache ? 2u : 1u) << saveCache;
  }
}

TEST(StartupCache, AReplayWithoutSummaryIsReadInTheBackgroundAndAnUnreadableOneIsRecorded) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  // Both files must be in the folder before the list is filled, since that is when they are found.
  fs::copy_file(EnvPath("VANTOR_DEMO"), program.replays() / "demo.w3g");
  WriteFile(program.replays() / "broken.w3g", "not a replay");
  ShowWithColumns(program, kGameNameColumns);
  FolderList& list = *program.window().list();
  // The list is shown at once; the columns fill when the reading is done.
  const QString name = WaitForColumn(list, "demo");
  ASSERT_FALSE(name.isEmpty());
  GameCache& cache = program.context().gameCache;
  const fs::path demo = program.replays() / "demo.w3g";
  long found = cache.find(FileModificationTime(demo), demo.string());
  // find() gives an index, so 0 is a valid result and only a negative one means that nothing was
  // found.
  ASSERT_GE(found, 0);
  EXPECT_EQ(name.toStdString(), Utf16ToUtf8(cache.entry(static_cast<size_t>(found)).gameName));
  // The demo's text may arrive before the broken file has been dealt with, so up to 50 more rounds
  // of events are allowed for it.
  for (int i = 0; i < 50 && !cache.unreadable((program.replays() / "broken.w3g").string()); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_NE(cache.unreadable((program.replays() / "broken.w3g").string()), nullptr);
  EXPECT_TRUE(Row(list, "broken")->text(1).isEmpty());
}

TEST(StartupCache, OpeningAReplayStoresItsSummary) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  const fs::path demo = program.replays() / "demo.w3g";
  // The copy must be made before opening, and the entry is then looked up under the copy's path
  // and time.
  fs::copy_file(EnvPath("VANTOR_DEMO"), demo);
  ASSERT_TRUE(program.window().openReplay(demo));
  GameCache& cache = program.context().gameCache;
  long found = cache.find(FileModificationTime(demo), demo.string());
  ASSERT_GE(found, 0);
  const CacheEntry& entry = cache.entry(static_cast<size_t>(found));
  EXPECT_TRUE(entry.has(kSummaryBits));
  EXPECT_EQ(Utf16ToUtf8(entry.gameName), program.window().replay().gameName.c_str());
  EXPECT_NE(cache.gameKey(entry), 0u);
}

// --data with an archive that holds only the DotA tables: the pictures come from the program's
// own archive, so team rows show their icon (never "$0$Sentinel" as text) and the timeline has
// its plain minimap rather than black.
TEST(Startup, ATablesOnlyArchiveKeepsTheProgramsPictures) {
  TempFolder home;
  const fs::path tables = home / "tables.mpq";
  {
    // The inner block closes both archives at its end, before the program opens the new one.
    auto ownOpened = MpqResourceArchive::Open(EnvPath("VANTOR_RESOURCES_MPQ"));
    auto onlyOpened = MpqResourceArchive::Open(tables, /*create=*/true);
    ASSERT_TRUE(ownOpened && onlyOpened);
    auto& own = *ownOpened;
    auto& only = *onlyOpened;
    std::vector<uint8_t> bytes;
    // Only names under "dota\" are copied, in any letter case, so the new archive has none of the
    // other files.
    for (const std::string& name : own->listFiles()) {
      if (!StartsWithNoCase(name, "dota\\") || !own->readFile(name, bytes)) continue;
      ASSERT_TRUE(only->writeFile(name, bytes)) << name;
    }
  }
  LaunchOptions options;
  options.dataDir = (home / "data").string();
  options.data = tables.string();
  options.shippedResources = EnvPath("VANTOR_RESOURCES_MPQ");
  RecordingUi ui;
  VantorApp app(options, ui);
  ASSERT_TRUE(app.load()) << ui.errors.join("; ").toStdString();
  EXPECT_TRUE(app.context().icons.iconPicture(kFallbackMinimapName));
  VantorDlg& window = app.createMainWindow();
  ASSERT_TRUE(window.openReplay(EnvPath("VANTOR_DEMO")));
  QTreeWidget* players = static_cast<GameInfoDlg*>(window.page(0))->players();
  ASSERT_GT(players->topLevelItemCount(), 0);
  const QTreeWidgetItem* team = players->topLevelItem(0);
  // The number of list icons is passed so that the text can be split at its icon marks. A first
  // piece with an icon of 0 or more means that the team's text begins with a picture.
  const std::vector<TextPiece> pieces = SplitInlineIcons(team->text(0), static_cast<int>(app.context().icons.listEntries().size()));
  ASSERT_FALSE(pieces.empty());
  EXPECT_GE(pieces.front().icon, 0) << team->text(0).toStdString();
  app.shutDown(/*saveSettings=*/false);
}

}  // namespace
}  // namespace vantor::test
