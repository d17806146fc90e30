#pragma once
// From a parsed replay to its game cache summary, and the reader that the cache, the cache
// builder's workers and the watcher use to read a replay file into one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/dota_analysis.h"
#include "app/game_opener.h"
#include "app/library/cache/cache_entry.h"
#include "replay/replay.h"

namespace vantor {

// The summary of a replay (present = kSummaryBits); path and fileTime are left to the caller.
// `data` are the DotA tables the replay was read with (hero numbers come from them).
CacheEntry SummariseReplay(const Replay& replay, const DotaData& data);

// The identity of a game, equal in every replay of the same game whoever saved it and whatever
// the file is called: the game's random seed, map, game name and player names. 0 never occurs.
uint64_t GameKeyOf(const Replay& replay);

// What reading one replay for the cache gives.
struct SummaryResult {
  bool ok = false;
  CacheEntry entry;          // when ok
  uint64_t gameKey = 0;      // when ok
  std::string reason;        // when not ok: why the replay cannot be read
  bool missingData = false;  // the reason is missing DotA data (worth trying again later)
};

// How much of a replay a summary reader loads: what the summary needs (a quick load), or
// everything (for callers that read the replay's messages too).
enum class SummaryLoad { kQuick, kFull };

// One reader of replays into summaries: its own opener (reader and replay) and DotA analysis, so
// one per thread. The store is shared (it is thread-safe). A DotA game without data tables for
// its version is not summarised (missingData): the cache tries it again when data have come.
class ReplaySummaryReader {
 public:
  ReplaySummaryReader(DotaDataStore& store, const DotaAnalysisConfig& config, SummaryLoad load = SummaryLoad::kQuick);
  SummaryResult read(const std::filesystem::path& path);
  // The replay read last (valid after a successful read).
  const Replay& replay() const { return opener_.replay(); }
  // The DotA tables of the replay read last (empty tables when it has none).
  const DotaData& data() const { return opener_.tables(); }

 private:
  DotaAnalysis analysis_;
  GameOpener opener_{&analysis_};
  GameOpenSteps steps_;
};

}  // namespace vantor
