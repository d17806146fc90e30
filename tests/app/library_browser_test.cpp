// The library browser's model: the folder listing in natural order, the folder and date trees,
// the detail columns, the file operations of the list, and the game cache's library.

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "app/library/browser/detail_columns.h"
#include "app/library/browser/file_operations.h"
#include "app/library/browser/game_cache_library.h"
#include "app/library/browser/library_tree_model.h"
#include "app/library/browser/natural_order.h"
#include "app/library/browser/replay_library.h"
#include "core/local_time.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Creates missing parent folders and writes `bytes`, replacing old content. A nonzero `seconds`
// sets both access and modification time; 0 keeps the time of writing. The stream is a temporary
// that closes at the end of its statement, so no late flush can move the time set after it. A
// failed ASSERT here returns from Touch, not from the calling test.
void Touch(const fs::path& p, int64_t seconds = 0, const std::string& bytes = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
  if (seconds) {
    struct timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimes(p.c_str(), times), 0);
  }
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty expected
// content also shows that the file exists.
std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Labels(const BrowserNode& node) {
  std::vector<std::string> labels;
  for (const BrowserNode& child : node.children) labels.push_back(child.label);
  return labels;
}

// Runs the test body under another time zone (a POSIX TZ text), then restores the old one.
class TimeZone {
 public:
  // The old value is copied into `old_` because setenv may invalidate the pointer getenv returned.
  // TZ belongs to the whole process, so code on other threads sees the change too; tzset makes the
  // C library take it up.
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which differs from TZ set to an empty text: the destructor
  // then removes the variable instead of setting it.
  std::optional<std::string> old_;
};

TEST(NaturalOrder, DigitRunsCompareByValueAndCaseIsIgnored) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Leading zeros do not count ("x007" equals "x7"), and when one name is the start of the other
  // the shorter comes first ("ab" before "abc").
  const Case cases[] = {
      {"Game1", "game2", -1}, {"game2", "game10", -1}, {"game10", "Game1", 1}, {"a", "A", 0},
      {"x007", "x7", 0},      {"x7a", "x7b", -1},      {"abc", "ab", 1},       {"9", "10", -1},
  };
  for (const Case& c : cases) {
    int result = NaturalCompare(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so NaturalCompare is held to its sign and not to a
    // particular magnitude.
    EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " vs " << c.b;
  }
  std::vector<std::string> names = {"game10", "Game1", "game2", "game02x", "a", "game", "b1c10", "b1c9"};
  std::sort(names.begin(), names.end(), NaturalLess());
  // "game2" precedes "game02x" because both digit runs are worth 2 and the first name then ends.
  // The second run counts as well: "b1c9" comes before "b1c10". No two of these names compare
  // equal, which matters because std::sort does not keep the order of equals.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b1c9", "b1c10", "game", "Game1", "game2", "game02x", "game10"}));
}

TEST(FileSystemLibrary, ListsFoldersFirstThenReplaysAndHidesTheRest) {
  fs::path root = test::MakeTempDir("browser_listing");
  for (const char* f :
       {"game10.w3g", "Game1.W3G", "game2.w3g", "notes.txt", ".hidden.w3g", "zeta/a.w3g", "Alpha/b.w3g"})
    Touch(root / f);
  fs::create_directory(root / "folder.w3g");                 // a folder, whatever its name
  fs::create_symlink(root / "gone", root / "dangling.w3g");  // a link to nothing is no replay
  FileSystemLibrary library;
  FolderContents listing = library.listFolder(root);
  std::vector<std::string> names;
  for (const LibraryEntry& e : listing.entries) names.push_back(e.name);
  // Folders and replays are each in natural order, ignoring case, and the extension matches in
  // either case, as "Game1.W3G" shows.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "folder.w3g", "zeta", "Game1.W3G", "game2.w3g", "game10.w3g"}));
  // Seven names from the loop (two of them as the folders "zeta" and "Alpha"), "folder.w3g" and
  // the dangling link make nine, plus the two dot entries.
  EXPECT_EQ(listing.entriesRead, 11);  // "." and ".." and every entry, hidden ones included
  EXPECT_TRUE(listing.hasParent);
  EXPECT_FALSE(library.listFolder("/").hasParent);
  // The path has a parent by its spelling but resolves to the root, so the answer has to come from
  // the folder it leads to.
  EXPECT_FALSE(library.listFolder("/tmp/..").hasParent);
  EXPECT_TRUE(library.listFolder(root / "missing").entries.empty());
}

TEST(FileSystemLibrary, SortByDateLeavesOutReplaysSavedInTheSameSecond) {
  fs::path root = test::MakeTempDir("browser_sort_date");
  Touch(root / "a.w3g", 2000000000);
  Touch(root / "b.w3g", 2000000000);
  Touch(root / "sub/c.w3g", 1000000000);
  FileSystemLibrary library;
  std::vector<DatedReplay> dated = SortByDate(library, library.collectReplays(root, -1));
  // Three replays go in, one of them from a subfolder, and two come out. Which of "a" and "b"
  // stays is left open: the checks below look at the time of the second row, not its name.
  ASSERT_EQ(dated.size(), 2u);
  EXPECT_EQ(dated[0].path.filename(), "c.w3g");
  EXPECT_EQ(dated[1].modified, 2000000000);
}

TEST(LibraryTreeModel, FolderTreeCountsReplaysAndStopsDescendingAtMaxFiles) {
  fs::path root = test::MakeTempDir("browser_tree") / "replays";
  for (const char* f : {"game10.w3g", "Game1.W3G", "game2.w3g", "notes.txt", "Sub/a.w3g", "Sub/b.w3g", "Zed/c.w3g"})
    Touch(root / f);
  FileSystemLibrary library;
  BrowserNode tree = BuildFolderTree(library, root.string(), 2000);
  // Three replays in the root, two in Sub and one in Zed; "notes.txt" is not counted. The total
  // covers the whole tree, not just the direct children.
  EXPECT_EQ(tree.label, "Replays (6)");
  // Folder keys end in a slash and replay keys are the plain file path, so the two kinds can be
  // told apart by key as well as by `kind`.
  EXPECT_EQ(tree.key, root.string() + "/");
  EXPECT_EQ(Labels(tree), (std::vector<std::string>{"Sub (2)", "Zed (1)", "Game1", "game2", "game10"}));
  EXPECT_EQ(tree.children[0].key, (root / "Sub").string() + "/");
  EXPECT_EQ(tree.children[0].kind, kKindFolder);
  EXPECT_EQ(tree.children[2].key, (root / "Game1.W3G").string());
  EXPECT_EQ(tree.children[2].kind, kKindReplay);
  // The root folder reads 8 entries (with "." and ".."), Sub 4 more: Zed is not descended.
  BrowserNode small = BuildFolderTree(library, root.string(), 9);
  EXPECT_EQ(Labels(small)[0], "Sub (2)");
  // A folder that was not descended is still listed, with a count of 0, and its replay is missing
  // from the root's total: 3 + 2 + 0 = 5.
  EXPECT_EQ(Labels(small)[1], "Zed (0)");
  EXPECT_EQ(small.label, "Replays (5)");
}

TEST(LibraryTreeModel, RootLabelIsTheLastFolderNameCapitalised) {
  struct Case {
    const char* path;
    const char* label;
  };
  // Trailing separators of either kind are dropped before the last name is taken, a path without
  // any name falls back to "Replays", and a first character that is no letter stays as it is.
  for (Case c : {Case{"/", "Replays"}, Case{"", "Replays"}, Case{"/home/me/w3g/", "W3g"}, Case{"/a/Replay//", "Replay"},
                 Case{"C:\\Games\\saved\\", "Saved"}, Case{"/x/1st", "1st"}})
    EXPECT_EQ(LibraryRootLabel(c.path), c.label) << c.path;
}

// The date tree groups by the user's own days: a replay saved late in the evening belongs to that
// evening's day, even where the UTC date has moved on or not yet.
TEST(LibraryTreeModel, DateTreeGroupsByLocalYearMonthAndDay) {
  // A POSIX offset is what is added to local time to reach UTC, hence the minus sign for a zone
  // east of it. The zone has to be in force before the LocalTimeSeconds calls below and stay so
  // while the tree is built.
  TimeZone zone("ABC-10");  // ten hours east of UTC, no daylight saving
  fs::path root = test::MakeTempDir("browser_dates") / "replays";
  const int64_t morning = LocalTimeSeconds(2024, 3, 15, 9, 0, 0);     // 23:00 UTC on the 14th
  const int64_t lastNight = LocalTimeSeconds(2024, 3, 14, 23, 0, 0);  // 13:00 UTC on the 14th
  // 08:00 local on the 15th is 22:00 UTC on the 14th. Grouping by UTC would put this replay on the
  // same day as "late.w3g".
  Touch(root / "first.w3g", morning - 3600);
  Touch(root / "late.w3g", lastNight);
  Touch(root / "same.w3g", lastNight);  // saved in the same second: shown once
  Touch(root / "old/earlier.w3g", LocalTimeSeconds(2023, 12, 31, 23, 30, 0));
  FileSystemLibrary library;
  // `morning` stands in for the current time, so the "Today" and "Yesterday" labels do not depend
  // on the clock of the machine running the test.
  BrowserNode tree = BuildDateTree(library, root.string(), -1, morning);
  EXPECT_EQ(tree.label, "Replays (3)");
  EXPECT_EQ(Labels(tree), (std::vector<std::string>{"2023 (1)", "2024 (2)"}));
  const BrowserNode& march = tree.children[1].children[0];
  EXPECT_EQ(march.label, "March (2)");
  // Keys of date nodes are built from the year down, with the month padded to two digits; the day
  // adds its own part to its month's key. The replays below them keep their file path as key.
  EXPECT_EQ(march.key, "|2024|03");
  EXPECT_EQ(Labels(march), (std::vector<std::string>{"Yesterday, 14 Mar 2024 (1)", "Today, 15 Mar 2024 (1)"}));
  EXPECT_EQ(march.children[1].key, "|2024|03|15");
  ASSERT_EQ(march.children[1].children.size(), 1u);
  EXPECT_EQ(march.children[1].children[0].label, "08:00:00 first");
  EXPECT_EQ(march.children[1].children[0].key, (root / "first.w3g").string());
  EXPECT_EQ(march.children[1].children[0].kind, kKindReplay);
  EXPECT_EQ(tree.children[0].children[0].children[0].label, "31 Dec 2023 (1)");
}

TEST(DetailColumns, FileColumnsFromTheFileAndGameColumnsFromTheCache) {
  // Sizes round up to whole kilobytes: 1 byte and 1024 bytes both give 1 KB, and 1025 already
  // gives 2 KB.
  EXPECT_EQ(FileSizeText(0), "0 KB");
  EXPECT_EQ(FileSizeText(1), "1 KB");
  EXPECT_EQ(FileSizeText(1024), "1 KB");
  EXPECT_EQ(FileSizeText(1025), "2 KB");
  EXPECT_EQ(DateSavedText(0), "");
  {
    // The same zone must cover making the time and printing it, or the hour would shift. The inner
    // scope restores the old zone before the rest of the test.
    TimeZone zone("ABC-10");
    EXPECT_EQ(DateSavedText(LocalTimeSeconds(2007, 6, 26, 18, 20, 30)), "26/06/2007 18:20");
  }
  CacheEntry entry;
  entry.gameName = u"dota -ap";
  entry.ratio = "5v5";
  entry.mode = "ap";
  // Milliseconds: 3954 seconds are 1 hour, 5 minutes and 54 seconds.
  entry.length = 3954000;
  // The length is set in the entry, yet stays blank until `present` says it is known.
  EXPECT_EQ(CachedColumnsOf(entry).length, "");  // not cached
  entry.present = kCacheLength;
  const CachedColumns game = CachedColumnsOf(entry);
  EXPECT_EQ(game.length, "1:05:54");
  std::vector<std::string> titles, texts;
  for (const DetailColumn& column : DetailColumns()) {
    titles.push_back(column.title);
    texts.push_back(column.text(ReplayFileFacts{"x.w3g", 0, 2048}, game));
    // A column's `fromCache` flag and its bit in the mask state the same fact twice, so a new
    // column has to keep them in agreement.
    EXPECT_EQ(column.fromCache, (CachedColumnBits() & column.bit) != 0) << column.title;
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Date saved", "File size", "Game name", "Game ratio", "Game length",
                                              "Game mode"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"", "2 KB", "dota -ap", "5v5", "1:05:54", "ap"}));
}

TEST(FileOperations, NewFolderAndRenameNeverReplaceAnything) {
  fs::path dir = test::MakeTempDir("browser_rename");
  EXPECT_EQ(CreateNewFolder(dir), "New Folder");
  // The first name is taken by now, so a number is added. New folders count from 1, while a paste
  // onto a taken name starts at 2.
  EXPECT_EQ(CreateNewFolder(dir), "New Folder (1)");
  Touch(dir / "a.w3g", 0, "a");
  Touch(dir / "b.w3g", 0, "b");
  struct Case {
    const char* from;
    const char* to;
    bool isReplay;
    RenameResult result;
  };
  // The order matters: the last case really renames "a" to "c", so the cases before it find "a"
  // present and "c" free. Replays are named without their extension, and a path separator is
  // refused as kInvalidName in the new name but as kNotFound in the old one.
  for (Case c :
       {Case{"a", "what?", true, RenameResult::kInvalidName}, Case{"a", "../a", true, RenameResult::kInvalidName},
        Case{"a", "..", false, RenameResult::kInvalidName}, Case{"a", "", true, RenameResult::kInvalidName},
        Case{"a", "b", true, RenameResult::kExists}, Case{"New Folder", "New Folder (1)", false, RenameResult::kExists},
        Case{"gone", "c", true, RenameResult::kNotFound}, Case{"../a", "c", true, RenameResult::kNotFound},
        Case{"a", "c", true, RenameResult::kDone}}) {
    EXPECT_EQ(RenameEntry(dir, c.from, c.to, c.isReplay), c.result) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(Contents(dir / "c.w3g"), "a");
  EXPECT_EQ(Contents(dir / "b.w3g"), "b");
  EXPECT_STREQ(RenameFailureText(RenameResult::kExists), "A file with the name you specified already exists.");
  EXPECT_STREQ(RenameFailureText(RenameResult::kInvalidName),
               "File name cannot contain any of the following characters:\n\\/:*?\"<>|");
  EXPECT_STREQ(RenameFailureText(RenameResult::kNotFound), "Failed to rename the file.");
}

// A copy or move onto a name that is taken keeps both: the user's replay there stays as it was.
TEST(FileOperations, PasteOntoATakenNameAddsANumberInsteadOfOverwriting) {
  fs::path dir = test::MakeTempDir("browser_paste");
  Touch(dir / "from/game.w3g", 0, "new game");
  Touch(dir / "from/Sub/a.w3g", 0, "a");
  Touch(dir / "to/game.w3g", 0, "the user's game");
  Touch(dir / "to/game (2).w3g", 0, "another");
  Touch(dir / "to/Sub/a.w3g", 0, "kept");
  // The last argument chooses copy (false) or move (true), and an empty result means that nothing
  // failed. With "game (2)" taken the copy becomes "game (3)", and the folder Sub gets a numbered
  // name as a whole instead of being merged into the existing one.
  EXPECT_TRUE(CopyInto({dir / "from/game.w3g", dir / "from/Sub"}, dir / "to", false).empty());
  EXPECT_EQ(Contents(dir / "to/game.w3g"), "the user's game");
  EXPECT_EQ(Contents(dir / "to/game (2).w3g"), "another");
  EXPECT_EQ(Contents(dir / "to/game (3).w3g"), "new game");
  EXPECT_EQ(Contents(dir / "to/Sub/a.w3g"), "kept");
  EXPECT_EQ(Contents(dir / "to/Sub (2)/a.w3g"), "a");
  // A move does the same, and leaves nothing behind.
  EXPECT_TRUE(CopyInto({dir / "from/game.w3g"}, dir / "to", true).empty());
  EXPECT_FALSE(fs::exists(dir / "from/game.w3g"));
  EXPECT_EQ(Contents(dir / "to/game (4).w3g"), "new game");
}

TEST(FileOperations, MovingOntoItsOwnFolderLosesNothingAndAFolderNeverGoesIntoItself) {
  fs::path dir = test::MakeTempDir("browser_self");
  Touch(dir / "a.w3g", 0, "bytes");
  // The target is the file's own place, so the move counts as done and the file keeps its name and
  // content.
  EXPECT_TRUE(CopyInto({dir / "a.w3g"}, dir, true).empty());
  EXPECT_EQ(Contents(dir / "a.w3g"), "bytes");
  fs::create_directories(dir / "dir/below");
  // A folder copied into itself would have to contain its own growing copy. This is reported as
  // one failure, as is the move into a folder further down, and the source tree stays in place.
  EXPECT_EQ(CopyInto({dir / "dir"}, dir / "dir", false).size(), 1u);
  EXPECT_EQ(CopyInto({dir / "dir"}, dir / "dir/below", true).size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "dir/below"));
  EXPECT_EQ(CopyInto({"/"}, dir / "dir", false).size(), 1u);  // the root has no name to copy under
  std::vector<FileFailure> missing = CopyInto({dir / "gone.w3g"}, dir / "dir", false);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].path, dir / "gone.w3g");
}

TEST(FileOperations, DeleteRemovesFoldersWithTheirContentAndReportsWhatIsMissing) {
  fs::path dir = test::MakeTempDir("browser_delete");
  Touch(dir / "Sub/a.w3g");
  Touch(dir / "b.w3g");
  // The missing path sits between two that exist, which shows that a failure does not stop the
  // paths after it from being deleted.
  std::vector<FileFailure> failures = DeletePaths({dir / "Sub", dir / "gone.w3g", dir / "b.w3g"});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, dir / "gone.w3g");
  EXPECT_FALSE(fs::exists(dir / "Sub"));
  EXPECT_FALSE(fs::exists(dir / "b.w3g"));
}

// The posted merges, run when the test says, as the window's event loop would.
class PostedCalls {
 public:
  // The returned function captures `this` and is called from the reading thread, so a PostedCalls
  // must outlive the library it is given to. The tests declare it first for that reason.
  GameCacheLibrary::PostToOwner poster() {
    return [this](std::function<void()> call) {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
    };
  }
  // Waits for the reading thread to post, then runs what it posted.
  size_t runWhenPosted() {
    // Up to 2000 rounds with a pause of 5 ms, so about ten seconds before giving up and returning
    // 0.
    for (int i = 0; i < 2000; ++i) {
      std::vector<std::function<void()>> calls;
      {
        std::lock_guard lock(mutex_);
        // The calls are taken out under the lock but run after it is released, so a call that
        // posts again does not deadlock.
        calls.swap(calls_);
      }
      for (auto& call : calls) call();
      if (!calls.empty()) return calls.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }
  // Waits for a post without running it.
  std::vector<std::function<void()>> takeWhenPosted() {
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard lock(mutex_);
        // The result is built before the lock is released, and the move leaves `calls_` empty, so
        // the caller alone holds the calls.
        if (!calls_.empty()) return std::move(calls_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> calls_;
};

TEST(GameCacheLibrary, CachedColumnsAtOnceMissingOnesReadOnceAndMergedOnTheOwnersThread) {
  fs::path dir = test::MakeTempDir("browser_cache_library");
  Touch(dir / "cached.w3g", 1500000000);
  Touch(dir / "new.w3g", 1500000100);
  GameCache cache;
  CacheEntry entry;
  // Equals the modification time Touch gave the file, so the entry describes the file as it is on
  // disk.
  entry.fileTime = 1500000000;
  entry.path = (dir / "cached.w3g").string();
  entry.present = kSummaryBits;
  entry.gameName = u"cached game";
  entry.length = 61000;
  cache.put(entry);
  PostedCalls posted;
  // A factory without readers: every replay it is given fails to read.
  GameCacheLibrary library(
      cache, [] { return std::unique_ptr<ReplaySummaryReader>(); }, posted.poster());
  int arrivals = 0;
  // Runs inside runWhenPosted on the test's own thread, so the plain counter needs no lock.
  library.onColumnsAvailable = [&] { ++arrivals; };
  std::optional<CachedColumns> cached = library.cachedColumns(dir / "cached.w3g");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->gameName, "cached game");
  EXPECT_EQ(cached->length, "1:01");
  // A miss returns nothing at once and queues the file for reading, which `pending` counts until
  // the merge has run.
  EXPECT_FALSE(library.cachedColumns(dir / "new.w3g"));
  EXPECT_EQ(library.pending(), 1u);
  EXPECT_FALSE(library.cachedColumns(dir / "new.w3g"));  // asked once per run
  EXPECT_EQ(library.pending(), 1u);
  // The reading thread may have finished by now, but the cache changes in the posted call alone,
  // so this check does not depend on timing.
  EXPECT_EQ(cache.unreadable((dir / "new.w3g").string()), nullptr);  // nothing merged before the owner runs it
  ASSERT_EQ(posted.runWhenPosted(), 1u);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(library.pending(), 0u);
  // The merge records a failed read too: the file is now known as unreadable.
  ASSERT_NE(cache.unreadable((dir / "new.w3g").string()), nullptr);
}

TEST(GameCacheLibrary, AMergePostedAfterTheLibraryIsGoneDoesNothing) {
  fs::path dir = test::MakeTempDir("browser_cache_library_gone");
  Touch(dir / "new.w3g", 1500000100);
  GameCache cache;
  PostedCalls posted;
  std::vector<std::function<void()>> calls;
  {
    GameCacheLibrary library(
        cache, [] { return std::unique_ptr<ReplaySummaryReader>(); }, posted.poster());
    library.onColumnsAvailable = [] { ADD_FAILURE() << "merged into a library that is gone"; };
    EXPECT_FALSE(library.cachedColumns(dir / "new.w3g"));
    // Takes the merge out without running it, so that it outlives the library destroyed at the end
    // of this block.
    calls = posted.takeWhenPosted();
    ASSERT_EQ(calls.size(), 1u);
  }
  // The call has to notice by itself that its library is gone. The cache is still alive here, so
  // the check below can show that the merge was skipped entirely, not just its notification.
  calls[0]();
  EXPECT_EQ(cache.unreadable((dir / "new.w3g").string()), nullptr);
}

}  // namespace
}  // namespace vantor
