#pragma once
// The replay browser's model: the library tree (folders, or replays grouped by the day they were
// saved), the listing of one folder in natural order with its detail columns, and the file
// operations of the list. The views only show what these functions return.
//
// File operations take names of entries of the current folder: a name holding a path separator,
// "." or ".." is refused, so an operation never reaches outside the folder by accident. Each
// reports what failed instead of stopping at the first failure.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/library/cache/game_cache.h"

namespace vantor {

enum class BrowserNodeKind : uint32_t {
  kSettings = 0x01000000,
  kFolder = 0x02000000,
  kReplay = 0x03000000,
  kUp = 0x04000000,
  kScreenshot = 0x30000000,
  kHeroChart = 0x40000000,
};

struct BrowserNode {
  std::string label;
  std::string key;  // a folder path with a trailing "/", a replay's path, or a date group "|%Y|%m|%d"
  BrowserNodeKind kind = BrowserNodeKind::kFolder;
  int replayCount = 0;  // replays below a folder or date group
  std::vector<BrowserNode> children;
};

// The library root and what is below it: by folders (descending only while fewer than maxFiles
// directory entries have been read), or by date (year, month, day; replays of the same second
// once). The root is labelled "%s (%d)" with the folder's last name ("Replays" for none) and the
// number of replays. now decides "Today" and "Yesterday".
BrowserNode BuildFolderTree(const std::filesystem::path& replayFolder, int maxFiles);
BrowserNode BuildDateTree(const std::filesystem::path& replayFolder, int maxFiles, std::time_t now);

// Appends the .w3g files under folder in directory order; a non-negative limit stops after that
// many directory entries (a sub-folder gets the limit left when it is reached).
void CollectReplays(const std::filesystem::path& folder, std::vector<std::filesystem::path>& list, int limit);

struct FolderEntry {
  bool isFolder = false;
  std::string name;  // file name; replays are shown without ".w3g"
  std::filesystem::path path;
};

// The folders and replays of a folder, folders first, in natural name order. hasParent tells
// whether an "[Up One Level]" row belongs above them (not at the file system root).
struct FolderListing {
  std::vector<FolderEntry> entries;
  bool hasParent = false;
};
FolderListing ListFolder(const std::filesystem::path& folder);

// The detail columns of a replay row: "Date saved", "File size" and, from its cache entry (when
// given), "Game name", "Game ratio", "Game length", "Game mode".
struct ReplayDetails {
  std::string dateSaved;  // "%d/%m/%Y %H:%M", empty when unreadable
  std::string fileSize;   // "%d KB"
  std::string gameName, ratio, length, mode;
};
ReplayDetails DetailsOf(const std::filesystem::path& replay, const CacheEntry* entry);

// ---- file operations in the current folder

struct FileOperationResult {
  bool ok() const { return failures.empty(); }
  std::vector<std::string> failures;  // "name: reason"
  std::filesystem::path created;      // NewFolder, Rename: the new path
};

// "New Folder", or "New Folder (1)", (2), ... when taken.
FileOperationResult NewFolder(const std::filesystem::path& folder);
// Renames an entry; the messages are the list's own ("A file with the name you specified
// already exists.", "Failed to rename the file.", and the invalid-characters message).
FileOperationResult RenameEntry(const std::filesystem::path& folder, const std::string& oldName,
                                const std::string& newName);
FileOperationResult DeleteEntries(const std::filesystem::path& folder, const std::vector<std::string>& names);
// Copies or moves files and folders (full paths, e.g. from the clipboard) into the folder. A
// move onto itself does nothing, so nothing is lost.
FileOperationResult PasteEntries(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& sources,
                                 bool move);

}  // namespace vantor
