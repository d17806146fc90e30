// The data store: start-up loading, the version list, sharing and reloading, and the
// "No data" flow of EnsureVersionData.

#include "analysis/dota_data_store.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/dota_fixtures.h"
#include "support/result_text.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

constexpr VersionNumber k683 = MakeVersion(6, 83);
constexpr VersionNumber k684 = MakeVersion(6, 84);
// The fixture folder holds tables for 6.83 and 6.84 only, so 6.85 serves below as the version
// whose data is missing until a test creates it.
constexpr VersionNumber k685 = MakeVersion(6, 85);

// Every test gets its own in-memory archive filled from the fixture folder, so it can rewrite or
// remove files without affecting the others. Each test builds its store over archive_ as a local,
// so the store is gone before the archive is.
class DotaDataStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::FillArchiveFromFolder(archive_, test::DotaFixtureResources())); }
  MemoryResourceArchive archive_;
};

TEST(DotaVersionList, FromArchiveNames) {
  std::vector<std::string> names = {"dota\\common.txt", "dota\\6.69.txt", "images\\x.blp", "DOTA\\6.70c.TXT",
                                    "dota\\temp.txt",   "dota\\6.69.txt", "dota\\6.7.txt",  "dota\\6.70c.txt.bak",
                                    "xdota\\6.71.txt",  "dota\\6.72*.txt"};
  std::vector<VersionNumber> list = VersionListFromNames(names);
  EXPECT_EQ(list, (std::vector<VersionNumber>{MakeVersion(6, 69), MakeVersion(6, 70, 'c'), MakeVersion(6, 72)}));
}

// 6.69 and 6.71 are equally far from 6.70, so whichever comes first in the list wins; an exact
// match wins even from last place. At the limit, 2 * v670 lies exactly v670 away and gives 0,
// while one less lies v670 - 1 away and is taken. An empty list also gives 0.
TEST(DotaVersionList, ClosestVersionKeepsListOrderOnTies) {
  const VersionNumber v669 = MakeVersion(6, 69), v670 = MakeVersion(6, 70), v671 = MakeVersion(6, 71);
  struct Case {
    std::vector<VersionNumber> list;
    VersionNumber v;
    VersionNumber expected;
  } cases[] = {
      {{v669, v671}, v670, v669},
      {{v671, v669}, v670, v671},
      {{v669, v671, v670}, v670, v670},
      {{}, v670, 0},
      {{2 * v670}, v670, 0},            // a distance of v or more is never chosen
      {{2 * v670 - 1}, v670, 2 * v670 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ClosestVersion(c.list, c.v), c.expected);
}

TEST_F(DotaDataStoreTest, LoadCommonData) {
  // The temp file parses as hero data but carries no version in its name, so the count below must
  // stay at 2.
  archive_.writeText("dota\\temp.txt", "[HERO]\r\n");
  DotaDataStore store(archive_);
  ASSERT_TRUE(test::Ok(store.LoadCommonData()));
  EXPECT_EQ(store.VersionCount(), 2);
  EXPECT_EQ(store.NewestVersion(), k684);
  EXPECT_EQ(store.StartupVersion(), k684);
  // Hero counts include the placeholder entry: 6.84 has six heroes, which makes 7. The reference
  // tables are those of the newest version.
  EXPECT_EQ(store.Reference().heroes.size(), 7u);
  auto common = store.common();
  ASSERT_EQ(common->TavernCount(), 2);
  EXPECT_EQ(common->TavernByIndex(0)->name, "Morning Tavern");
  EXPECT_NE(common->TavernByIndex(0)->side, 0);
  EXPECT_EQ(common->TavernByIndex(1)->side, 0);
  EXPECT_EQ(common->HeroAbbreviation(4), "NS");
  EXPECT_EQ(common->ForumItemTag("btnpowertreads"), ":treads:");
}

TEST(DotaDataStoreStartup, MissingCommonDataFails) {
  MemoryResourceArchive archive;
  // A version file is not enough to start with. When the common file is missing, the load fails
  // and the version list stays empty although 6.84 is there, yet common() can still be
  // dereferenced and simply has no taverns.
  archive.writeText("dota\\6.84.txt", "[HERO]\r\n");
  DotaDataStore store(archive);
  Result<void> loaded = store.LoadCommonData();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message(), "The resource archive has no dota\\common.txt");
  EXPECT_EQ(store.VersionCount(), 0);
  EXPECT_EQ(store.common()->TavernCount(), 0);
  // Without any version data start-up still succeeds.
  MemoryResourceArchive onlyCommon;
  onlyCommon.writeText("dota\\common.txt", "[TAVERN]\r\n\"T\",1\r\n");
  DotaDataStore second(onlyCommon);
  EXPECT_TRUE(second.LoadCommonData());
  EXPECT_EQ(second.NewestVersion(), 0);
  // With no version to take the reference from, it holds just the placeholder hero, so callers
  // still get a table to look into.
  EXPECT_EQ(second.Reference().heroes.size(), 1u);
}

TEST_F(DotaDataStoreTest, OneVersionIsReadOnceAndShared) {
  DotaDataStore store(archive_);
  auto first = store.LoadVersionData(k684);
  auto second = store.LoadVersionData(k684);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->version, k684);
  // The read count shows that the second load came from the store's memory. Equal pointers alone
  // would not reveal a file that was read twice and then discarded.
  EXPECT_EQ(archive_.readCount("dota\\6.84.txt"), 1);
  EXPECT_EQ(store.LoadDataFile("DOTA\\6.84.txt").get(), first.get());  // names ignore case
  // A version without a file gives a null pointer, not an empty table. Callers that need a table
  // regardless use EmptyData, which holds the placeholder hero.
  EXPECT_EQ(store.LoadVersionData(MakeVersion(6, 99)), nullptr);
  EXPECT_EQ(store.EmptyData()->HeroCount(), 1);
}

TEST_F(DotaDataStoreTest, ConcurrentLoadsShareOneObject) {
  DotaDataStore store(archive_);
  std::vector<std::shared_ptr<const DotaData>> got(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] { got[i] = store.LoadVersionData(i % 2 ? k684 : k683); });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(got[i], nullptr);
    // got[0] and got[1] stand for 6.83 and 6.84; every other slot must hold the same object as the
    // one of its parity.
    EXPECT_EQ(got[i].get(), got[i % 2].get());
  }
  EXPECT_EQ(archive_.readCount("dota\\6.84.txt"), 1);
  EXPECT_EQ(archive_.readCount("dota\\6.83.txt"), 1);
}

TEST_F(DotaDataStoreTest, RewrittenFileIsReloaded) {
  DotaDataStore store(archive_);
  auto before = store.LoadVersionData(k684);
  ASSERT_NE(before, nullptr);
  // Written behind the store's back, straight into the archive. The next load has to notice the
  // change and return a new object, with 2 heroes: the placeholder and "Only".
  archive_.writeText("dota\\6.84.txt", "[HERO]\r\n\"Only\",\"o\",0,\"i\",0,1,,,,,,H001\r\n");
  auto after = store.LoadVersionData(k684);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(before.get(), after.get());
  EXPECT_EQ(after->HeroCount(), 2);
  EXPECT_EQ(before->HeroCount(), 7);  // replays holding the old tables keep them
  // A removed file must also end the cached tables' use: the store returns null instead of the
  // last object it parsed.
  archive_.removeFile("dota\\6.84.txt");
  EXPECT_EQ(store.LoadVersionData(k684), nullptr);
}

TEST(DotaDataStoreFolder, FolderArchiveReloadsAfterWrite) {
  auto dir = test::MakeTempDir("dota-store-folder");
  DirectoryResourceArchive archive(dir);
  ASSERT_TRUE(test::FillArchiveFromFolder(archive, test::DotaFixtureResources()));
  DotaDataStore store(archive);
  ASSERT_TRUE(store.LoadCommonData());
  EXPECT_EQ(store.VersionCount(), 2);
  auto before = store.LoadVersionData(k683);
  // This puts 6.84's tables into the file of 6.83, which is already loaded, so the following load
  // must not return the cached object.
  ASSERT_TRUE(store.SaveVersionData(*store.LoadVersionData(k684), "dota\\6.83.txt"));
  auto after = store.LoadVersionData(k683);
  EXPECT_NE(before.get(), after.get());
  EXPECT_EQ(after->HeroCount(), 8);  // 6.84's six heroes after the reference's own two "No Hero" lines

  // Names never leave the folder.
  std::vector<uint8_t> bytes{'x'};
  EXPECT_FALSE(archive.writeFile("..\\escape.txt", bytes));
  EXPECT_FALSE(archive.writeFile("dota\\..\\..\\escape.txt", bytes));
  EXPECT_FALSE(archive.writeFile("", bytes));
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.txt"));
  EXPECT_FALSE(archive.readFile("..\\dota-store-folder\\dota\\common.txt", bytes));
  // Existing folders are found without regard to case.
  EXPECT_TRUE(archive.writeFile("DOTA\\new.txt", bytes));
  // Checked with the lower-case folder name: where the file system distinguishes case, this fails
  // if the write made a second folder DOTA beside dota.
  EXPECT_TRUE(std::filesystem::exists(dir / "dota" / "new.txt"));
}

// A scripted "No data" answer.
class FakePrompt : public NoDataPrompt {
 public:
  // Left empty, this stands for the user cancelling.
  std::optional<NoDataChoice> answer;
  int asked = 0;
  VersionNumber askedVersion = 0;
  std::string askedMap;
  std::optional<NoDataChoice> ask(VersionNumber version, std::string_view mapPath, DotaDataStore&) override {
    ++asked;
    askedVersion = version;
    // Copied because the view is only good for as long as the caller's string, while the test
    // reads the path after the call.
    askedMap = std::string(mapPath);
    return answer;
  }
};

// Writes fixed tables as the generated data.
class FakeGenerator : public DataGenerator {
 public:
  bool succeed = true;
  std::string usedMap, usedTarget;
  // The result carries no tables, so the saved target file is the only way the built data reaches
  // the caller. A set failure returns before saving and leaves the archive untouched, but the map
  // and target are recorded either way.
  Result<void> generate(std::string_view mapPath, std::string_view targetFile, DotaDataStore& store) override {
    usedMap = std::string(mapPath);
    usedTarget = std::string(targetFile);
    if (!succeed) return Error("the map has no object data");
    DotaData data = DotaData::Parse("[HERO]\r\n\"Built\",\"b\",0,\"i\",0,9,,,,,,HB01\r\n");
    if (!store.SaveVersionData(data, targetFile)) return Error("cannot save");
    return {};
  }
};

TEST_F(DotaDataStoreTest, EnsureLoadsExistingDataWithoutAsking) {
  DotaDataStore store(archive_);
  ASSERT_TRUE(store.LoadCommonData());
  FakePrompt prompt;
  DataSettings settings;
  auto data = store.EnsureVersionData(k683, "Maps\\dota.w3x", settings, &prompt, nullptr);
  ASSERT_TRUE(data) << test::ErrorText(data);
  EXPECT_EQ((*data)->version, k683);
  EXPECT_EQ(prompt.asked, 0);
}

TEST_F(DotaDataStoreTest, EnsureCopiesTheClosestVersion) {
  DotaDataStore store(archive_);
  ASSERT_TRUE(store.LoadCommonData());
  // Mode 1 copies from the closest version without asking, and true saves the copy. That is why
  // neither a prompt nor a generator is needed here.
  DataSettings settings{1, true};
  auto data = store.EnsureVersionData(k685, "Maps\\dota.w3x", settings, nullptr, nullptr);
  ASSERT_TRUE(data) << test::ErrorText(data);
  // The caller gets the source tables, still marked 6.84, even though the copy is stored and
  // listed as 6.85.
  EXPECT_EQ((*data)->version, k684);
  EXPECT_EQ(store.VersionCount(), 3);
  // The saved copy carries the source's ids, so its skills and recipes resolve the same way.
  auto saved = store.LoadVersionData(k685);
  ASSERT_NE(saved, nullptr);
  const HeroInfo* hero = saved->HeroByUnitId(MakeObjectId("HW01"));
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(saved->HeroSkill(hero->index, 0)->name, "Static Bolt");
  EXPECT_EQ(saved->items[saved->recipes[0].result].name, "Power Treads");
  EXPECT_EQ(saved->recipes[0].components.size(), 3u);

  // Without saving nothing is written or listed.
  DataSettings noSave{1, false};
  ASSERT_TRUE(test::Ok(store.EnsureVersionData(MakeVersion(6, 86), "", noSave, nullptr, nullptr)));
  EXPECT_EQ(store.LoadVersionData(MakeVersion(6, 86)), nullptr);
  EXPECT_EQ(store.VersionCount(), 3);
}

TEST_F(DotaDataStoreTest, EnsureAsks) {
  DotaDataStore store(archive_);
  ASSERT_TRUE(store.LoadCommonData());
  FakePrompt prompt;
  DataSettings settings;  // ask, save

  // Cancel.
  auto cancelled = store.EnsureVersionData(k685, "Maps\\x.w3x", settings, &prompt, nullptr);
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_EQ(prompt.askedVersion, k685);
  EXPECT_EQ(prompt.askedMap, "Maps\\x.w3x");
  EXPECT_EQ(cancelled.error().message(), "No data for DotA 6.85 (cancelled)");

  // Copy from a chosen version without saving, once.
  prompt.answer = NoDataChoice{1, k683, "", false, false};
  // The answer's last flag is "always". As it is false here, the choice serves this one call and
  // dataMode stays 0, so the next call asks again.
  auto data = store.EnsureVersionData(k685, "Maps\\x.w3x", settings, &prompt, nullptr);
  ASSERT_TRUE(data) << test::ErrorText(data);
  EXPECT_EQ((*data)->version, k683);
  EXPECT_EQ(settings.dataMode, 0);
  EXPECT_EQ(store.VersionCount(), 2);

  // "Always": the settings take the choice, so the next replay is not asked.
  prompt.answer = NoDataChoice{1, k683, "", false, true};
  ASSERT_TRUE(test::Ok(store.EnsureVersionData(k685, "Maps\\x.w3x", settings, &prompt, nullptr)));
  EXPECT_EQ(settings.dataMode, 1);
  EXPECT_FALSE(settings.dataSave);
  ASSERT_TRUE(test::Ok(store.EnsureVersionData(k685, "Maps\\x.w3x", settings, &prompt, nullptr)));
  // Cancel, the single copy and "always" make three questions; the fourth call follows the stored
  // settings and adds none.
  EXPECT_EQ(prompt.asked, 3);

  // A source version without data.
  DataSettings ask;
  // A chosen source without data is an error that names both versions; the store does not fall
  // back to the closest one.
  prompt.answer = NoDataChoice{1, MakeVersion(5, 10), "", true, false};
  auto noSource = store.EnsureVersionData(k685, "", ask, &prompt, nullptr);
  ASSERT_FALSE(noSource);
  EXPECT_EQ(noSource.error().message(), "No data for DotA 6.85 and none for 5.10 to copy");
  // No way to ask at all.
  auto noPrompt = store.EnsureVersionData(k685, "", ask, nullptr, nullptr);
  ASSERT_FALSE(noPrompt);
  EXPECT_EQ(noPrompt.error().message(), "No data for DotA 6.85 and no way to ask what to do");
}

TEST_F(DotaDataStoreTest, EnsureBuildsFromTheMap) {
  DotaDataStore store(archive_);
  ASSERT_TRUE(store.LoadCommonData());

  // No generator yet: a clear failure.
  DataSettings fromMap{2, true};
  auto noGenerator = store.EnsureVersionData(k685, "Maps\\dota.w3x", fromMap, nullptr, nullptr);
  ASSERT_FALSE(noGenerator);
  EXPECT_EQ(noGenerator.error().message(), "No data for DotA 6.85: building data from a map is not available");

  FakeGenerator generator;
  generator.succeed = false;
  auto failed = store.EnsureVersionData(k685, "Maps\\dota.w3x", fromMap, nullptr, &generator);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(),
            "Failed to build data for DotA 6.85 from Maps\\dota.w3x: the map has no object data");
  // The failed build must not leave 6.85 in the version list.
  EXPECT_EQ(store.VersionCount(), 2);

  generator.succeed = true;
  auto data = store.EnsureVersionData(k685, "Maps\\dota.w3x", fromMap, nullptr, &generator);
  ASSERT_TRUE(data) << test::ErrorText(data);
  EXPECT_EQ(generator.usedMap, "Maps\\dota.w3x");
  EXPECT_EQ(generator.usedTarget, "dota\\6.85.txt");
  EXPECT_NE((*data)->HeroByUnitId(MakeObjectId("HB01")), nullptr);
  EXPECT_EQ(store.VersionCount(), 3);

  // Without saving the data goes through dota\temp.txt, which is reloaded every time it is rebuilt.
  DataSettings temp{2, false};
  auto first = store.EnsureVersionData(MakeVersion(6, 90), "Maps\\a.w3x", temp, nullptr, &generator);
  ASSERT_TRUE(first) << test::ErrorText(first);
  EXPECT_EQ(generator.usedTarget, "dota\\temp.txt");
  // Both versions are built into the same temp file, so a cached first result would be wrong for
  // the second. The first object stays valid for whoever holds it, and neither version becomes
  // listed or loadable by number.
  auto second = store.EnsureVersionData(MakeVersion(6, 91), "Maps\\b.w3x", temp, nullptr, &generator);
  ASSERT_TRUE(second) << test::ErrorText(second);
  EXPECT_NE(first->get(), second->get());
  EXPECT_EQ(store.VersionCount(), 3);
  EXPECT_EQ(store.LoadVersionData(MakeVersion(6, 90)), nullptr);

  // The user names another map.
  FakePrompt prompt;
  // The map named in the answer takes precedence over the replay's own map path passed to the
  // call.
  prompt.answer = NoDataChoice{2, 0, "Maps\\other.w3x", true, false};
  DataSettings ask;
  ASSERT_TRUE(test::Ok(store.EnsureVersionData(MakeVersion(6, 92), "Maps\\dota.w3x", ask, &prompt, &generator)));
  EXPECT_EQ(generator.usedMap, "Maps\\other.w3x");
}

TEST_F(DotaDataStoreTest, VersionListOperations) {
  DotaDataStore store(archive_);
  ASSERT_TRUE(store.LoadCommonData());
  EXPECT_FALSE(store.AddVersion(k684));
  EXPECT_FALSE(store.AddVersion(0));
  // Adding needs no data file, unlike AdoptCreatedVersion below; only duplicates and 0 are
  // refused.
  EXPECT_TRUE(store.AddVersion(MakeVersion(6, 10)));
  store.SortVersions();
  EXPECT_EQ(store.VersionList(), (std::vector<VersionNumber>{MakeVersion(6, 10), k683, k684}));
  EXPECT_EQ(store.VersionAt(0), MakeVersion(6, 10));
  // An index past the end gives 0, the same value that means no version elsewhere.
  EXPECT_EQ(store.VersionAt(3), 0);
  EXPECT_EQ(store.ClosestVersion(MakeVersion(6, 82)), k683);
}

TEST(DotaDataStoreStartup, AdoptCreatedVersion) {
  MemoryResourceArchive archive;
  archive.writeText("dota\\common.txt", "[TAVERN]\r\n\"T\",1\r\n");
  DotaDataStore store(archive);
  ASSERT_TRUE(store.LoadCommonData());
  // Adopting fails while the file does not exist. Once it is written after start-up, adopting it
  // lists the version and makes it both the start-up version and the reference, whose 2 heroes are
  // the placeholder and "New".
  EXPECT_FALSE(store.AdoptCreatedVersion(k684));
  archive.writeText("dota\\6.84.txt", "[HERO]\r\n\"New\",\"n\",0,\"i\",0,1\r\n");
  ASSERT_TRUE(store.AdoptCreatedVersion(k684));
  EXPECT_EQ(store.StartupVersion(), k684);
  EXPECT_EQ(store.VersionList(), std::vector<VersionNumber>{k684});
  EXPECT_EQ(store.Reference().heroes.size(), 2u);
}

}  // namespace
}  // namespace vantor
