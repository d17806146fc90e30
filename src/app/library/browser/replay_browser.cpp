/*
 * Turns a replay folder on disk into trees and rows for display, and carries out the list's file
 * operations. The folder tree and the single-folder listing share ReadFolder for filtering and
 * order, while the date tree gathers a flat list with CollectReplays, sorts it by time and groups
 * it. Nothing is kept between calls: a result shows the disk as it was read, so it has to be built
 * again after a file operation. The std::filesystem queries and changes take an error_code, so an
 * unreadable folder gives an empty or shorter result and a failed operation becomes a line in
 * failures.
 */
#include "app/library/browser/replay_browser.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "app/library/browser/natural_order.h"
#include "core/game_time.h"
#include "core/text.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

bool IsReplayFile(const fs::path& p) { return EqualsNoCase(p.extension().string(), ".w3g"); }

std::string LocalTimeText(int64_t seconds, const char* format) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  // strftime returns the length written, or 0 when the text does not fit the buffer, which gives
  // an empty string.
  return std::string(text, std::strftime(text, sizeof text, format, &tm));
}

std::string FolderKey(const fs::path& p) {
  std::string s = p.string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// Reads a folder's entries (counting every one in *scanned), keeping folders and replays.
FolderListing ReadFolder(const fs::path& folder, int* scanned) {
  FolderListing listing;
  std::error_code ec;
  // A folder that cannot be opened gives the end iterator at once, and a failed increment ends the
  // loop with the entries read so far kept.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (scanned) ++*scanned;
    std::error_code typeEc;
    FolderEntry e;
    e.path = it->path();
    e.name = it->path().filename().string();
    e.isFolder = it->is_directory(typeEc);
    if (e.isFolder || (IsReplayFile(e.path) && it->is_regular_file(typeEc))) listing.entries.push_back(std::move(e));
  }
  if (scanned) *scanned += 2;  // "." and ".." count as the system lists them
  std::sort(listing.entries.begin(), listing.entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.isFolder != b.isFolder) return a.isFolder;
    return NaturalCompare(a.name, b.name) < 0;
  });
  // Made absolute and normalised first, so that a relative path or one like "/x/.." is also
  // recognised as the root.
  listing.hasParent = fs::absolute(folder, ec).lexically_normal() != fs::path("/");
  return listing;
}

// Adds the children to node and returns the replays below it; the caller stores that count and
// builds the label, as the number is known only after the descent.
int FillFolder(const fs::path& folder, BrowserNode& node, int maxFiles, int& scanned) {
  FolderListing listing = ReadFolder(folder, &scanned);
  int replays = 0;
  for (const FolderEntry& e : listing.entries) {
    BrowserNode child;
    child.key = e.isFolder ? FolderKey(e.path) : e.path.string();
    if (e.isFolder) {
      child.kind = BrowserNodeKind::kFolder;
      // scanned is shared by the whole walk, and each folder read adds at least 2, so the descent
      // ends even when links lead in a circle. The test comes before a folder is read, so one
      // large folder can pass the limit: with maxFiles 100, a root of 98 entries brings scanned to
      // 100 and its sub-folders stay unread, labelled (0).
      if (scanned < maxFiles) child.replayCount = FillFolder(e.path, child, maxFiles, scanned);
      child.label = FormatText("%s (%d)", e.name.c_str(), child.replayCount);
      replays += child.replayCount;
    } else {
      child.kind = BrowserNodeKind::kReplay;
      child.label = e.path.stem().string();
      ++replays;
    }
    node.children.push_back(std::move(child));
  }
  return replays;
}

BrowserNode RootNode(const fs::path& replayFolder) {
  BrowserNode root;
  root.kind = BrowserNodeKind::kFolder;
  root.key = FolderKey(replayFolder);
  // The key ends in "/", so parent_path only strips the slash: "/data/replays/" gives
  // "/data/replays", whose filename is "replays". For "/" the filename is empty.
  fs::path trimmed = fs::path(root.key).parent_path();
  std::string name = trimmed.filename().string();
  if (name.empty()) name = "Replays";
  // name is not empty here, so name[0] exists. Only ASCII letters change; the first byte of a
  // multi-byte UTF-8 character is left alone.
  if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 32);
  root.label = name;
  return root;
}

}  // namespace

BrowserNode BuildFolderTree(const fs::path& replayFolder, int maxFiles) {
  BrowserNode root = RootNode(replayFolder);
  int scanned = 0;
  root.replayCount = FillFolder(replayFolder, root, maxFiles, scanned);
  root.label = FormatText("%s (%d)", root.label.c_str(), root.replayCount);
  return root;
}

void CollectReplays(const fs::path& folder, std::vector<fs::path>& list, int limit) {
  std::error_code ec;
  int i = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (limit >= 0 && i >= limit) break;
    std::error_code typeEc;
    // i is below limit here, so the limit passed down is at least 1 and cannot turn into the
    // negative "no limit". With limit 10, a sub-folder met at i = 3 gets 7.
    if (it->is_directory(typeEc))
      CollectReplays(it->path(), list, limit < 0 ? -1 : limit - i);
    else if (IsReplayFile(it->path()))
      list.push_back(it->path());
    ++i;
  }
}

BrowserNode BuildDateTree(const fs::path& replayFolder, int maxFiles, std::time_t now) {
  BrowserNode root = RootNode(replayFolder);
  std::vector<fs::path> files;
  CollectReplays(replayFolder, files, maxFiles);
  std::vector<std::pair<int64_t, fs::path>> timed;
  for (const fs::path& f : files) timed.emplace_back(FileModificationTime(f), f);
  // Stable, so among replays of the same second the first one collected is the one shown.
  std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const int64_t today = static_cast<int64_t>(now) / 86400;
  int64_t previous = -1;
  for (const auto& [time, path] : timed) {
    if (time == previous) continue;  // the same second: shown once
    previous = time;
    std::string year = LocalTimeText(time, "|%Y"), month = LocalTimeText(time, "|%Y|%m"),
                day = LocalTimeText(time, "|%Y|%m|%d");
    // Times ascend, so a group that already exists is the parent's last child and only that one is
    // compared. Keys carry the full date: March of two years gives "|2023|03" and "|2024|03".
    auto group = [](BrowserNode& parent, const std::string& key) -> BrowserNode& {
      if (parent.children.empty() || parent.children.back().key != key) {
        BrowserNode node;
        node.key = key;
        node.kind = BrowserNodeKind::kFolder;
        parent.children.push_back(std::move(node));
      }
      return parent.children.back();
    };
    // Each call may grow only its parent's children, and that happens before the new reference is
    // taken, so y, m and d stay valid for the rest of this pass.
    BrowserNode& y = group(root, year);
    BrowserNode& m = group(y, month);
    BrowserNode& d = group(m, day);
    BrowserNode replay;
    replay.key = path.string();
    replay.kind = BrowserNodeKind::kReplay;
    replay.label = LocalTimeText(time, "%H:%M:%S ") + path.stem().string();
    d.children.push_back(std::move(replay));
    ++y.replayCount;
    ++m.replayCount;
    ++d.replayCount;
    ++root.replayCount;
    // Labels are rewritten for every replay because they contain the count; the last one added
    // leaves the final number.
    y.label = FormatText("%s (%d)", LocalTimeText(time, "%Y").c_str(), y.replayCount);
    m.label = FormatText("%s (%d)", LocalTimeText(time, "%B").c_str(), m.replayCount);
    int64_t dayNumber = time / 86400;
    const char* format = dayNumber == today       ? "Today, %s (%d)"
                         : dayNumber == today - 1 ? "Yesterday, %s (%d)"
                                                  : "%s (%d)";
    d.label = FormatText(format, LocalTimeText(time, "%d %b %Y").c_str(), d.replayCount);
  }
  root.label = FormatText("%s (%d)", root.label.c_str(), root.replayCount);
  return root;
}

FolderListing ListFolder(const fs::path& folder) { return ReadFolder(folder, nullptr); }

ReplayDetails DetailsOf(const fs::path& replay, const CacheEntry* entry) {
  ReplayDetails d;
  std::error_code ec;
  int64_t t = FileModificationTime(replay);
  // A time of 0 counts as unknown and leaves the column empty.
  if (t) d.dateSaved = LocalTimeText(t, "%d/%m/%Y %H:%M");
  auto size = fs::file_size(replay, ec);
  // Rounded up: 1 byte and 1024 bytes both show 1 KB, 1025 bytes show 2 KB. An unreadable size
  // shows 0 KB.
  d.fileSize = FormatText("%llu KB", static_cast<unsigned long long>(ec ? 0 : (size + 1023) / 1024));
  if (entry) {
    d.gameName = Utf16ToUtf8(entry->gameName);
    d.ratio = entry->ratio;
    // The length is shown only when its bit in present is set, so an unset field does not appear
    // as a real time.
    d.length = entry->present & kCacheLength ? FormatGameTime(entry->length, 3) : "";
    d.mode = entry->mode;
  }
  return d;
}

// ---- file operations

namespace {

// A plain name of an entry of the folder: no separator, not "." or "..", not empty.
bool IsPlainName(const std::string& name) {
  // A NUL is refused because system calls stop at it and would act on a shorter name than the one
  // checked.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

FileOperationResult NewFolder(const fs::path& folder) {
  FileOperationResult r;
  std::error_code ec;
  // Tries "New Folder", then (1) up to (9999). The first free name decides: if creating it fails,
  // that is reported and no further number is tried.
  for (int n = 0; n < 10000; ++n) {
    fs::path candidate = folder / (n ? FormatText("New Folder (%d)", n) : std::string("New Folder"));
    if (fs::exists(candidate, ec)) continue;
    if (fs::create_directory(candidate, ec))
      r.created = candidate;
    else
      r.failures.push_back(candidate.filename().string() + ": " + ec.message());
    return r;
  }
  r.failures.push_back("New Folder: no free name");
  return r;
}

FileOperationResult RenameEntry(const fs::path& folder, const std::string& oldName, const std::string& newName) {
  FileOperationResult r;
  static const char* kInvalid = "File name cannot contain any of the following characters:\n\\/:*?\"<>|";
  if (newName.find_first_of("\\/:*?\"<>|") != std::string::npos || !IsPlainName(newName) || !IsPlainName(oldName)) {
    r.failures.push_back(kInvalid);
    return r;
  }
  std::error_code ec;
  fs::path from = folder / oldName, to = folder / newName;
  if (!fs::exists(from, ec)) {
    r.failures.push_back("Failed to rename the file.");
    return r;
  }
  // On POSIX, rename silently replaces an existing file, hence this check. A target that is the
  // same file passes, which permits changing only the case of a name on a case-insensitive file
  // system.
  if (fs::exists(to, ec) && !fs::equivalent(from, to, ec)) {
    r.failures.push_back("A file with the name you specified already exists.");
    return r;
  }
  fs::rename(from, to, ec);
  if (ec)
    r.failures.push_back("Failed to rename the file.");
  else
    r.created = to;
  return r;
}

FileOperationResult DeleteEntries(const fs::path& folder, const std::vector<std::string>& names) {
  FileOperationResult r;
  for (const std::string& name : names) {
    // Needed before remove_all: an empty name would address the folder itself and ".." its parent,
    // with everything in them.
    if (!IsPlainName(name)) {
      r.failures.push_back(name + ": not an entry of the folder");
      continue;
    }
    std::error_code ec;
    // Removes a folder with its contents, but a symbolic link only as a link. A name that no
    // longer exists is not an error.
    fs::remove_all(folder / name, ec);
    if (ec) r.failures.push_back(name + ": " + ec.message());
  }
  return r;
}

FileOperationResult PasteEntries(const fs::path& folder, const std::vector<fs::path>& sources, bool move) {
  FileOperationResult r;
  for (const fs::path& source : sources) {
    std::error_code ec;
    fs::path target = folder / source.filename();
    // A source path ending in "/" has an empty filename and is refused here.
    if (!IsPlainName(source.filename().string())) {
      r.failures.push_back(source.string() + ": not a file or folder name");
      continue;
    }
    if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) continue;  // onto itself: nothing to do
    // A folder into itself or below itself would never end.
    fs::path normalSource = fs::weakly_canonical(source, ec), normalTarget = fs::weakly_canonical(folder, ec);
    // Compares whole path components, so "/a/b" into "/a/bc" is allowed, while "/a/b" into
    // "/a/b/c" uses up the source's components and is refused.
    auto mismatch = std::mismatch(normalSource.begin(), normalSource.end(), normalTarget.begin(), normalTarget.end());
    if (mismatch.first == normalSource.end()) {
      r.failures.push_back(source.string() + ": a folder cannot go into itself");
      continue;
    }
    if (move) {
      // Rename fails between file systems and onto a folder that is not empty; the move then
      // continues as a copy followed by removal.
      fs::rename(source, target, ec);
      if (!ec) continue;
      ec.clear();
    }
    // An existing target folder is merged: files of the same name are overwritten, others in it
    // stay.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
      r.failures.push_back(source.string() + ": " + ec.message());
      continue;
    }
    if (move) {
      // Reached only after a copy without error, so a failed copy leaves the source in place.
      fs::remove_all(source, ec);
      if (ec) r.failures.push_back(source.string() + ": copied, but not removed: " + ec.message());
    }
  }
  return r;
}

}  // namespace vantor
