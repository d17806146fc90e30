#pragma once
// Copying many replays under names built from their games ("Batch copy", "Backup"): each replay
// is read for its name (a replay that cannot be read is still copied, with only the file tags
// expanded), copied into the base folder under the pattern's name, and the copy's summary goes
// into the game cache. A name that is taken is never overwritten (see CopyReplayTo). Stopping
// leaves every file whole: a copy is either made or not, and the sources are never touched.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/library/cache/game_cache.h"
#include "app/library/cache/replay_summary.h"
#include "core/error.h"

namespace vantor {

struct BatchCopyOptions {
  std::string pattern;                 // the copy-name pattern
  std::filesystem::path base;          // the folder the names are relative to
  std::filesystem::path replayFolder;  // "replayPath", for <path>
  const std::atomic<bool>* stop = nullptr;
  // Called after each file with the number done, the source and the destination ("" on failure).
  std::function<void(size_t done, const std::filesystem::path& from, const std::filesystem::path& to)> progress;
};

struct BatchCopyReport {
  size_t copied = 0;
  size_t alreadyThere = 0;                     // the same file was at the destination
  std::vector<FileFailure> failures;           // not copied, with the reason
  std::vector<std::filesystem::path> notDone;  // left when stopped
  bool stopped = false;
};

// What a batch did, for the person who ran it: "N copied", "N already there", each failure as
// "path: reason", and when stopped "Cancelled: N replays not copied" with their paths.
std::string BatchCopySummary(const BatchCopyReport& report);

// Without a reader, only the file tags of the pattern expand.
BatchCopyReport BatchCopy(GameCache& cache, ReplaySummaryReader* reader,
                          const std::vector<std::filesystem::path>& files, const BatchCopyOptions& options);

}  // namespace vantor
