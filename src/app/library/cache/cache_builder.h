#pragma once
// Filling the game cache for many replays on a pool of worker threads. Each worker has its own
// ReplaySummaryReader (reader, scratch replay, DotA analysis); the workers only read. The
// calling thread stores the results into the cache in the order of the file list, exactly as
// one thread looking each file up in turn would have: a file whose summary is in the cache
// already (by modification time) only updates the entry's path; a file read earlier in the same
// run with the same modification time fills the entry for both.
//
// A replay that cannot be read is recorded as unreadable with its reason, and is not read again
// while its modification time and size stay the same (unless retryUnreadable). A replay that
// fails only for want of DotA data tables is not recorded: it is tried again next time.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/library/cache/game_cache.h"
#include "app/library/cache/replay_summary.h"
#include "core/error.h"

namespace vantor {

struct CacheBuildProgress {
  size_t done = 0;
  size_t total = 0;
  size_t read = 0;  // replays read in full so far
};

struct CacheBuildOptions {
  int workers = 2;
  bool retryUnreadable = false;
  // Called on the calling thread after each file is stored.
  std::function<void(const CacheBuildProgress&)> progress;
  // Set from anywhere to stop: the files stored so far stay stored, in order.
  const std::atomic<bool>* stop = nullptr;
};

struct CacheBuildReport {
  size_t total = 0;
  size_t stored = 0;                        // files handled (all of them unless stopped)
  size_t read = 0;                          // replays read and summarised
  size_t fromCache = 0;                     // summaries already in the cache
  size_t knownUnreadable = 0;               // skipped: recorded as unreadable before and unchanged
  std::vector<FileFailure> failures;        // read and failed in this run
  bool stopped = false;
};

using SummaryReaderFactory = std::function<std::unique_ptr<ReplaySummaryReader>()>;

CacheBuildReport BuildCache(GameCache& cache, const std::vector<std::filesystem::path>& files,
                            const SummaryReaderFactory& makeReader, const CacheBuildOptions& options);

// What a run did: "N files: N read, N already cached, N unreadable, N known unreadable", then
// each replay that could not be read as "path: reason", and "Cancelled after N files" when stopped.
std::string CacheBuildSummary(const CacheBuildReport& report);

// Every .w3g file under the folders (any case of the extension), recursively, in natural name
// order folder by folder; a path that names a file is taken as it is. Symbolic links are
// followed, but no folder and no replay is taken twice (by device and inode), so a link loop
// ends.
std::vector<std::filesystem::path> CollectReplayFiles(const std::vector<std::filesystem::path>& roots);

}  // namespace vantor
