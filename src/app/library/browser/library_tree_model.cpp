/*
 * Turns what a ReplayLibrary reports into a tree of BrowserNode values, either by recursion
 * through the folders or by one pass over the replays sorted by save time. Counts are summed while
 * the nodes are added, and a label gets its count only once everything below it is in. The date
 * pass depends on the sort order, because a replay is only ever compared with the newest group at
 * each level.
 */
#include "app/library/browser/library_tree_model.h"

#include "core/game_time.h"
#include "core/local_time.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

std::string WithCount(const std::string& label, int count) { return FormatText("%s (%d)", label.c_str(), count); }

BrowserNode RootNode(const std::string& replayPath) {
  BrowserNode root;
  root.kind = kKindFolder;
  root.key = FolderKey(replayPath);
  root.label = LibraryRootLabel(replayPath);
  return root;
}

// Fills a folder's node; returns the replays found below it. `scanned` counts the directory
// entries read so far.
int FillFolder(const ReplayLibrary& library, const fs::path& folder, BrowserNode& node, int maxFiles, int& scanned) {
  // One scanned counter is shared by the whole recursion, so maxFiles bounds the tree and not each
  // folder.
  const FolderContents listing = library.listFolder(folder);
  scanned += listing.entriesRead;
  for (const LibraryEntry& entry : listing.entries) {
    const fs::path path = folder / entry.name;
    BrowserNode child;
    if (entry.isFolder) {
      child.kind = kKindFolder;
      child.key = FolderKey(path);
      // The limit is tested before a descent, never inside a listing. With maxFiles 10, a root of
      // 9 entries plus "." and ".." brings scanned to 11, so its sub-folders still appear,
      // unopened, with the count 0.
      if (scanned < maxFiles) child.replayCount = FillFolder(library, path, child, maxFiles, scanned);
      child.label = WithCount(entry.name, child.replayCount);
    } else {
      child.kind = kKindReplay;
      child.key = path.string();
      child.label = fs::path(entry.name).stem().string();
      child.replayCount = 1;
    }
    node.replayCount += child.replayCount;
    node.children.push_back(std::move(child));
  }
  return node.replayCount;
}

// The last child of parent when it has this key, else a new date group appended with it.
BrowserNode& DateGroup(BrowserNode& parent, const std::string& key) {
  // Looking at the last child is enough while replays arrive in time order; unsorted input would
  // produce several groups with the same key.
  if (parent.children.empty() || parent.children.back().key != key) {
    BrowserNode group;
    group.kind = kKindFolder;
    group.key = key;
    parent.children.push_back(std::move(group));
  }
  // The reference holds until another group is appended to the same parent, which may move its
  // children. BuildDateTree therefore fetches year, month and day afresh for each replay.
  return parent.children.back();
}

}  // namespace

std::string FolderKey(const fs::path& folder) {
  std::string key = folder.string();
  // The test keeps the root folder's key at "/" instead of "//".
  if (!key.ends_with('/')) key += '/';
  return key;
}

std::string LibraryRootLabel(const std::string& replayPath) {
  // Trailing separators go first, or the last name would come out empty: "/data/replays/" gives
  // "replays" and then "Replays", while "/" is stripped to nothing.
  std::string path = replayPath;
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return "Replays";
  if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

BrowserNode BuildFolderTree(const ReplayLibrary& library, const std::string& replayPath, int maxFiles) {
  BrowserNode root = RootNode(replayPath);
  int scanned = 0;
  FillFolder(library, replayPath, root, maxFiles, scanned);
  root.label = WithCount(root.label, root.replayCount);
  return root;
}

BrowserNode BuildDateTree(const ReplayLibrary& library, const std::string& replayPath, int maxFiles, int64_t now) {
  BrowserNode root = RootNode(replayPath);
  // Calendar days are compared, not spans of 24 hours, so a game saved at 23:50 counts as
  // yesterday ten minutes later.
  const int64_t today = LocalDayNumber(now);
  for (const DatedReplay& replay : SortByDate(library, library.collectReplays(replayPath, maxFiles))) {
    const std::tm local = LocalCalendar(replay.modified);
    auto text = [&](const char* format) { return std::string(FormatCalendar(local, format).view()); };
    // Each key repeats the levels above it, so March of two different years gets two keys, such as
    // "|2023|03" and "|2024|03".
    BrowserNode& year = DateGroup(root, text("|%Y"));
    BrowserNode& month = DateGroup(year, text("|%Y|%m"));
    BrowserNode& day = DateGroup(month, text("|%Y|%m|%d"));
    // An empty label marks a group that was just created; later replays of the group leave it as
    // it is.
    if (year.label.empty()) year.label = text("%Y");
    if (month.label.empty()) month.label = text("%B");
    if (day.label.empty()) {
      const int64_t number = LocalDayNumber(replay.modified);
      const std::string date = text("%d %b %Y");
      day.label = number == today ? "Today, " + date : number == today - 1 ? "Yesterday, " + date : date;
    }
    BrowserNode node;
    node.kind = kKindReplay;
    node.key = replay.path.string();
    node.label = text("%H:%M:%S ") + replay.path.stem().string();
    node.replayCount = 1;
    day.children.push_back(std::move(node));
    ++year.replayCount;
    ++month.replayCount;
    ++day.replayCount;
    ++root.replayCount;
  }
  // The counts are known once every replay is in.
  for (BrowserNode& year : root.children) {
    for (BrowserNode& month : year.children) {
      for (BrowserNode& day : month.children) day.label = WithCount(day.label, day.replayCount);
      month.label = WithCount(month.label, month.replayCount);
    }
    year.label = WithCount(year.label, year.replayCount);
  }
  root.label = WithCount(root.label, root.replayCount);
  return root;
}

}  // namespace vantor
