#pragma once
// What the library browser shows, asked through one interface: a folder's sub-folders and
// replays in natural order, every replay under a folder, and the game columns of a replay's
// cached summary. FileSystemLibrary answers from the file system alone (no game columns);
// GameCacheLibrary answers the same questions with the game cache's summaries.

#include <QObject>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "app/library/cache/cache_builder.h"
#include "app/library/cache/game_cache.h"
#include "app/library/browser/natural_order.h"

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

// The columns that come from the game cache.
struct CachedColumns {
  std::string gameName;
  std::string ratio;
  std::string length;
  std::string mode;
};

// Folders before files, then NaturalCompare (app/library/browser/natural_order.h).
bool EntryLess(const LibraryEntry& a, const LibraryEntry& b);
bool IsReplayFileName(std::string_view name);

class ReplayLibrary {
 public:
  virtual ~ReplayLibrary() = default;
  // A folder that cannot be read lists as empty.
  virtual FolderContents listFolder(const std::filesystem::path& folder) const = 0;
  // The replays under a folder, recursively, in directory order; a negative limit is no limit.
  virtual std::vector<std::filesystem::path> collectReplays(const std::filesystem::path& folder, int limit) const = 0;
  virtual ReplayFileFacts fileFacts(const std::filesystem::path& replay) const = 0;
  // The cached summary's columns; nothing when the replay has none (yet).
  virtual std::optional<CachedColumns> cachedColumns(const std::filesystem::path& replay) = 0;

  // Called when summaries of replays asked for by cachedColumns have come in.
  std::function<void()> onColumnsAvailable;
};

class FileSystemLibrary : public ReplayLibrary {
 public:
  FolderContents listFolder(const std::filesystem::path& folder) const override;
  std::vector<std::filesystem::path> collectReplays(const std::filesystem::path& folder, int limit) const override;
  ReplayFileFacts fileFacts(const std::filesystem::path& replay) const override;
  std::optional<CachedColumns> cachedColumns(const std::filesystem::path&) override { return std::nullopt; }
};

// The game cache's model: the file system's listing with the columns of each replay's cached
// summary, found by the file's modification time. A replay without a summary is read on a
// background thread, a few at a time, by the cache builder into a scratch cache; each batch is
// merged into the game cache on the thread that owns the library (the cache has no lock), and
// onColumnsAvailable follows. Each replay is asked for once per run; a replay the cache knows
// to be unreadable (same time and size) is not read again.
class GameCacheLibrary : public FileSystemLibrary {
 public:
  // Without a reader factory replays without a summary are not read.
  GameCacheLibrary(GameCache& cache, SummaryReaderFactory makeReader);
  ~GameCacheLibrary() override;  // stops the reading and waits for it; unmerged batches are dropped

  std::optional<CachedColumns> cachedColumns(const std::filesystem::path& replay) override;
  // Replays waiting to be read, being read, or read and not merged yet.
  size_t pending() const { return pending_; }

 private:
  void readInBackground();
  void merge(const GameCache& batch, size_t files);

  GameCache& cache_;
  SummaryReaderFactory makeReader_;
  std::unordered_set<std::string> asked_;  // paths asked for in this run
  size_t pending_ = 0;
  QObject receiver_;  // lives on the owning thread: merges are queued to it
  std::mutex mutex_;
  std::deque<std::filesystem::path> queue_;
  bool running_ = false;  // a worker is reading (under mutex_)
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

// Replays grouped by the local day they were saved, oldest first; a replay saved in the same
// second as the one before it is left out.
struct DatedReplay {
  std::filesystem::path path;
  int64_t modified = 0;
};
std::vector<DatedReplay> SortByDate(const ReplayLibrary& library, const std::vector<std::filesystem::path>& replays);

}  // namespace vantor
