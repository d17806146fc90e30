// The replay browser's model: natural order, the folder and date trees, detail columns and the
// file operations of the list.

#include "app/library/browser/replay_browser.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <fstream>

#include "app/library/browser/natural_order.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Writes a one-byte file, making its folders first; with seconds at 0 the file keeps the time of
// writing. A failed ASSERT returns from this helper only, so the calling test goes on.
void Touch(const fs::path& p, int64_t seconds = 0) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the byte is written before utimes
  // runs; a later write would set the modification time back to now.
  std::ofstream(p) << "x";
  if (seconds) {
    struct timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimes(p.c_str(), times), 0);
  }
}

TEST(NaturalOrder, NumbersByValue) {
  std::vector<std::string> names = {"game10", "Game1", "game2", "game02x", "a", "game", "b1c10", "b1c9"};
  std::sort(names.begin(), names.end(), NaturalLess());
  // Case is ignored and runs of digits compare as numbers: "game02x" follows "game2" because 02
  // equals 2 and the x then decides.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b1c9", "b1c10", "game", "Game1", "game2", "game02x", "game10"}));
}

TEST(ReplayBrowser, ListingAndFolderTree) {
  fs::path root = test::MakeTempDir("browser") / "replays";
  for (const char* f : {"game10.w3g", "Game1.W3G", "game2.w3g", "notes.txt", "Sub/a.w3g", "Sub/b.w3g", "Zed/c.w3g"})
    Touch(root / f);
  FolderListing listing = ListFolder(root);
  std::vector<std::string> names;
  for (const FolderEntry& e : listing.entries) names.push_back(e.name);
  // Folders come before files, each group in natural order; notes.txt is left out, and the
  // extension matches in either case.
  EXPECT_EQ(names, (std::vector<std::string>{"Sub", "Zed", "Game1.W3G", "game2.w3g", "game10.w3g"}));
  EXPECT_TRUE(listing.hasParent);
  EXPECT_FALSE(ListFolder("/").hasParent);

  BrowserNode tree = BuildFolderTree(root, 2000);
  // The count covers the whole tree: three replays in the root, two in Sub and one in Zed.
  EXPECT_EQ(tree.label, "Replays (6)");
  ASSERT_EQ(tree.children.size(), 5u);
  EXPECT_EQ(tree.children[0].label, "Sub (2)");
  EXPECT_EQ(tree.children[0].key, (root / "Sub").string() + "/");
  EXPECT_EQ(tree.children[2].label, "Game1");
  // With few entries allowed, later folders are not descended (they count 0).
  // The root folder reads 8 entries (with "." and ".."), Sub 4 more.
  BrowserNode small = BuildFolderTree(root, 9);
  // The root's 8 entries are below the limit of 9, so Sub is still read in full, which brings the
  // count to 12; Zed then keeps its node but is not entered.
  EXPECT_EQ(small.children[0].label, "Sub (2)");
  EXPECT_EQ(small.children[1].label, "Zed (0)");
}

TEST(ReplayBrowser, DateTree) {
  fs::path root = test::MakeTempDir("browser_dates");
  const int64_t day = 86400;
  // The integer division drops the time of day: 19675 * 86400 + 43200 = 1699963200. A minute
  // before noon is still the same UTC day.
  const int64_t now = 1700000000 / day * day + 12 * 3600;  // noon UTC
  Touch(root / "today1.w3g", now - 60);
  Touch(root / "today2.w3g", now - 60);  // the same second: shown once
  // 400 days are longer than a year, so this file needs a year node of its own.
  Touch(root / "old.w3g", now - 400 * day);
  BrowserNode tree = BuildDateTree(root, -1, static_cast<std::time_t>(now));
  EXPECT_EQ(tree.replayCount, 2);
  ASSERT_EQ(tree.children.size(), 2u);  // two years, oldest first
  const BrowserNode& lastDay = tree.children[1].children.back().children.back();
  EXPECT_EQ(lastDay.children.size(), 1u);
  EXPECT_EQ(lastDay.key.substr(0, 1), "|");
}

TEST(ReplayBrowser, FileOperations) {
  fs::path dir = test::MakeTempDir("browser_ops");
  EXPECT_EQ(NewFolder(dir).created, dir / "New Folder");
  EXPECT_EQ(NewFolder(dir).created, dir / "New Folder (1)");
  Touch(dir / "a.w3g");
  Touch(dir / "b.w3g");
  struct Case {
    const char* from;
    const char* to;
    const char* failure;  // nullptr: renamed
  };
  // The order matters: the last case renames a.w3g away, and the refused ones before it need it in
  // place. The slash in "../a.w3g" is what keeps a rename inside the folder.
  for (Case c : {Case{"a.w3g", "what?.w3g", "File name cannot contain any of the following characters:\n\\/:*?\"<>|"},
                 Case{"a.w3g", "../a.w3g", "File name cannot contain any of the following characters:\n\\/:*?\"<>|"},
                 Case{"a.w3g", "b.w3g", "A file with the name you specified already exists."},
                 Case{"gone.w3g", "c.w3g", "Failed to rename the file."}, Case{"a.w3g", "c.w3g", nullptr}}) {
    FileOperationResult r = RenameEntry(dir, c.from, c.to);
    if (c.failure) {
      ASSERT_EQ(r.failures.size(), 1u) << c.to;
      EXPECT_EQ(r.failures[0], c.failure);
    } else {
      EXPECT_TRUE(r.ok());
    }
  }
  EXPECT_TRUE(fs::exists(dir / "c.w3g"));
  // Deleting refuses names that are not entries of the folder, and reports them.
  FileOperationResult del = DeleteEntries(dir, {"..", "b.w3g", "x/../../y"});
  // The two refused names do not stop the batch: b.w3g, listed between them, is still deleted.
  EXPECT_EQ(del.failures.size(), 2u);
  EXPECT_FALSE(fs::exists(dir / "b.w3g"));
  EXPECT_TRUE(fs::exists(dir));
  // Moving files onto their own folder loses nothing; a folder never goes into itself.
  FileOperationResult self = PasteEntries(dir, {dir / "c.w3g"}, true);
  EXPECT_TRUE(self.ok());
  EXPECT_TRUE(fs::exists(dir / "c.w3g"));
  // The last argument chooses between moving (true) and copying (false); a copy into the folder's
  // own subfolder is refused as well.
  EXPECT_FALSE(PasteEntries(dir / "New Folder", {dir}, false).ok());
  EXPECT_TRUE(PasteEntries(dir / "New Folder", {dir / "c.w3g"}, true).ok());
  EXPECT_TRUE(fs::exists(dir / "New Folder" / "c.w3g"));
  EXPECT_FALSE(fs::exists(dir / "c.w3g"));
  ReplayDetails d = DetailsOf(dir / "New Folder" / "c.w3g", nullptr);
  // The file holds a single byte, yet its size shows as 1 KB and not 0.
  EXPECT_EQ(d.fileSize, "1 KB");
  EXPECT_FALSE(d.dateSaved.empty());
}

}  // namespace
}  // namespace vantor
