/*
 * Checks how the replay library orders and lists files: a name comparison that understands
 * numbers, the entries of one folder, and replays arranged by date. The folder tests build small
 * temporary trees, and the date test passes what collectReplays finds on to SortByDate.
 */
#include "views/library/replay_library.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "views_fixture.h"

namespace vantor::test {
namespace {

TEST(NaturalOrder, ComparesDigitRunsByValueAndIgnoresCase) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"Game1", "game2", -1}, {"game2", "game10", -1}, {"game10", "Game1", 1}, {"a", "A", 0},
      {"x007", "x7", 0},      {"x7a", "x7b", -1},      {"abc", "ab", 1},       {"9", "10", -1},
  };
  for (const Case& c : cases) {
    int result = NaturalCompare(c.a, c.b);
    // The result is reduced to -1, 0 or 1, so only its sign counts. "x007" against "x7" must give
    // 0, because both digit runs are worth 7.
    EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(FileSystemLibrary, ListsFoldersFirstThenReplaysInNaturalOrder) {
  TempFolder folder;
  for (const char* name : {"game10.w3g", "game2.w3g", "Game1.W3G", "notes.txt", ".hidden.w3g"})
    WriteFile(folder / name);
  fs::create_directories(folder / "zeta");
  fs::create_directories(folder / "Alpha");
  FileSystemLibrary library;
  FolderContents listing = library.listFolder(folder.path());
  std::vector<std::string> names;
  for (const LibraryEntry& e : listing.entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "zeta", "Game1.W3G", "game2.w3g", "game10.w3g"}));
  EXPECT_TRUE(listing.hasParent);
  EXPECT_FALSE(library.listFolder("/").hasParent);
  EXPECT_TRUE(library.listFolder(folder / "missing").entries.empty());
}

TEST(FileSystemLibrary, SortByDateLeavesOutReplaysSavedInTheSameSecond) {
  TempFolder folder;
  WriteFile(folder / "a.w3g");
  WriteFile(folder / "b.w3g");
  WriteFile(folder / "sub/c.w3g");
  SetModified(folder / "a.w3g", 2000000000);
  SetModified(folder / "b.w3g", 2000000000);
  SetModified(folder / "sub/c.w3g", 1000000000);
  FileSystemLibrary library;
  // The -1 lets the collection reach sub/c.w3g. Three files give two entries, oldest first: a.w3g
  // and b.w3g share a time and one of them drops out. Which one stays is left open, so just its
  // time is checked.
  std::vector<DatedReplay> dated = SortByDate(library, library.collectReplays(folder.path(), -1));
  ASSERT_EQ(dated.size(), 2u);
  EXPECT_EQ(dated[0].path.filename(), "c.w3g");
  EXPECT_EQ(dated[1].modified, 2000000000);
}

}  // namespace
}  // namespace vantor::test
