#pragma once
// The game cache's library: the file system's listing with the columns of each replay's cached
// summary, found by the file's modification time. A replay without a summary is read on a
// background thread, a few at a time, by the cache builder into a scratch cache; each batch is
// merged into the game cache on the thread that owns the library (the cache has no lock), and
// onColumnsAvailable follows. Each replay is asked for once per run; a replay the cache knows
// to be unreadable (same time and size) is not read again.

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>

#include "app/library/browser/replay_library.h"
#include "app/library/cache/cache_builder.h"
#include "app/library/cache/game_cache.h"

namespace vantor {

class GameCacheLibrary : public FileSystemLibrary {
 public:
  // Hands a call over to the owner's thread, to run there later; called from the reading thread.
  using PostToOwner = std::function<void(std::function<void()> call)>;

  // Without a reader factory replays without a summary are not read.
  GameCacheLibrary(GameCache& cache, SummaryReaderFactory makeReader, PostToOwner post);
  ~GameCacheLibrary() override;  // stops the reading and waits for it; unmerged batches are dropped

  std::optional<CachedColumns> cachedColumns(const std::filesystem::path& replay) override;
  // Replays waiting to be read, being read, or read and not merged yet.
  size_t pending() const { return pending_; }

 private:
  void readInBackground();
  void merge(const GameCache& batch, size_t files);

  GameCache& cache_;
  SummaryReaderFactory makeReader_;
  PostToOwner post_;
  std::unordered_set<std::string> asked_;  // paths asked for in this run
  size_t pending_ = 0;
  std::mutex mutex_;
  std::deque<std::filesystem::path> queue_;
  bool running_ = false;  // a worker is reading (under mutex_)
  std::atomic<bool> stop_{false};
  // Shared with the posted merges: one that comes after the library is gone does nothing. Set and
  // read on the owner's thread only.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::thread worker_;
};

}  // namespace vantor
