/*
 * Serves a replay's columns from the game cache and has one worker thread read the replays it
 * lacks. Lookups, queueing and merges run on the owner's thread, so cache_, asked_ and pending_
 * need no lock; mutex_ covers queue_ and running_, which both threads touch. Finished batches
 * travel back through post_.
 */
#include "app/library/browser/game_cache_library.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/library/browser/detail_columns.h"

namespace vantor {

namespace fs = std::filesystem;

GameCacheLibrary::GameCacheLibrary(GameCache& cache, SummaryReaderFactory makeReader, PostToOwner post)
    : cache_(cache), makeReader_(std::move(makeReader)), post_(std::move(post)) {}

// Clearing alive_ first turns merges still waiting at the owner into no-ops. stop_ also reaches
// BuildCache, which checks it between files. The join must come before the members go, since the
// worker uses them.
GameCacheLibrary::~GameCacheLibrary() {
  *alive_ = false;
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

std::optional<CachedColumns> GameCacheLibrary::cachedColumns(const fs::path& replay) {
  // The columns need these fields; an entry of an older version may lack some.
  constexpr uint32_t kColumnBits = kCacheGameName | kCacheRatio | kCacheLength | kCacheMode;
  const std::string path = replay.string();
  const int64_t fileTime = FileModificationTime(replay);
  if (long found = cache_.find(fileTime, path); found >= 0) {
    const CacheEntry& entry = cache_.entry(static_cast<size_t>(found));
    if (entry.present != 0 && entry.has(kColumnBits)) return CachedColumnsOf(entry);
  }
  if (!makeReader_ || !post_ || !asked_.insert(path).second) return std::nullopt;
  if (const UnreadableReplay* bad = cache_.unreadable(path)) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(replay, ec);
    if (!ec && bad->fileTime == fileTime && bad->size == size) return std::nullopt;
  }
  ++pending_;
  std::lock_guard lock(mutex_);
  queue_.push_back(replay);
  if (!running_) {
    // Joining under the lock cannot deadlock, because the worker clears running_ in its last use
    // of mutex_. Assigning to a thread that is still joinable would end the program.
    if (worker_.joinable()) worker_.join();  // the last worker has finished: it cleared running_
    running_ = true;
    worker_ = std::thread(&GameCacheLibrary::readInBackground, this);
  }
  return std::nullopt;
}

void GameCacheLibrary::readInBackground() {
  // Small batches, so that the first rows fill soon and a stop waits for little.
  constexpr size_t kBatchSize = 16;
  while (!stop_) {
    std::vector<fs::path> batch;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      while (!queue_.empty() && batch.size() < kBatchSize) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    // Shared ownership keeps the batch alive until the posted call has run, and std::function
    // needs a copyable callable.
    auto read = std::make_shared<GameCache>();
    CacheBuildOptions options;
    options.workers = 1;  // the other core stays with the user interface
    options.stop = &stop_;
    BuildCache(*read, batch, makeReader_, options);
    post_([this, alive = alive_, read, files = batch.size()] {
      if (*alive) merge(*read, files);
    });
  }
  std::lock_guard lock(mutex_);
  running_ = false;
}

void GameCacheLibrary::merge(const GameCache& batch, size_t files) {
  for (const CacheEntry& entry : batch.entries()) {
    // A failed read leaves an entry with nothing present; a recorded reason is carried over by the
    // unreadable list below.
    if (entry.present == 0) continue;
    cache_.touch(cache_.put(entry));
    if (uint64_t key = batch.gameKey(entry)) cache_.setGameKey(entry.path, entry.fileTime, key);
  }
  for (const auto& [path, record] : batch.unreadableReplays()) cache_.markUnreadable(path, record);
  // The minimum keeps the unsigned count from wrapping below zero.
  pending_ -= std::min(pending_, files);
  if (onColumnsAvailable) onColumnsAvailable();
}

}  // namespace vantor
