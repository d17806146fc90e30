#pragma once
// What the library browser shows, asked through one interface: a folder's sub-folders and
// replays in natural order, every replay under a folder, a replay file's date and size, and the
// game columns of a replay's cached summary. FileSystemLibrary answers from the file system
// alone (no game columns); GameCacheLibrary (game_cache_library.h) adds the game cache's
// summaries. Names starting with "." are hidden, as file managers keep them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct LibraryEntry {
  std::string name;  // file name (with ".w3g") or folder name
  bool isFolder = false;
};

struct FolderContents {
  std::vector<LibraryEntry> entries;  // sub-folders first, then replays, natural order
  bool hasParent = false;             // false for the file system's root
  int entriesRead = 0;                // every directory entry read, "." and ".." included
};

struct ReplayFileFacts {
  std::filesystem::path path;
  int64_t modified = 0;  // seconds since 1970, 0 when unreadable
  uint64_t size = 0;
};

// The columns that come from the game cache, as the list shows them.
struct CachedColumns {
  std::string gameName;
  std::string ratio;
  std::string length;
  std::string mode;
};

// Folders before files, then NaturalCompare (natural_order.h).
bool EntryLess(const LibraryEntry& a, const LibraryEntry& b);
// A ".w3g" name, any case of the extension.
bool IsReplayFileName(std::string_view name);

class ReplayLibrary {
 public:
  virtual ~ReplayLibrary() = default;
  // A folder that cannot be read lists as empty.
  virtual FolderContents listFolder(const std::filesystem::path& folder) const = 0;
  // The replays under a folder, recursively, in directory order; a non-negative limit stops after
  // that many directory entries (a sub-folder gets what is left of it).
  virtual std::vector<std::filesystem::path> collectReplays(const std::filesystem::path& folder, int limit) const = 0;
  virtual ReplayFileFacts fileFacts(const std::filesystem::path& replay) const = 0;
  // The cached summary's columns; nothing when the replay has none (yet).
  virtual std::optional<CachedColumns> cachedColumns(const std::filesystem::path& replay) = 0;

  // Called on the owner's thread when summaries of replays asked for by cachedColumns have come in.
  std::function<void()> onColumnsAvailable;
};

class FileSystemLibrary : public ReplayLibrary {
 public:
  FolderContents listFolder(const std::filesystem::path& folder) const override;
  std::vector<std::filesystem::path> collectReplays(const std::filesystem::path& folder, int limit) const override;
  ReplayFileFacts fileFacts(const std::filesystem::path& replay) const override;
  std::optional<CachedColumns> cachedColumns(const std::filesystem::path&) override { return std::nullopt; }
};

// Replays in the order they were saved, oldest first; a replay saved in the same second as the
// one before it is left out, so a game kept under two names shows once.
struct DatedReplay {
  std::filesystem::path path;
  int64_t modified = 0;
};
std::vector<DatedReplay> SortByDate(const ReplayLibrary& library, const std::vector<std::filesystem::path>& replays);

}  // namespace vantor
