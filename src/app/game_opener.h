#pragma once
// Opening one replay file the way every front end does: the load through the DotA analysis; when
// the game's DotA version has no data tables, the load again without the analysis (the game is
// then shown as any other game, with a note saying why); then the game report and the game cache
// summary, as far as the caller asks. The window, the command line and the game cache all open
// games here, so that a game reads the same everywhere. AppContext::openGame fills the load's
// options from the settings.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/dota_analysis.h"
#include "app/library/cache/cache_entry.h"
#include "export/game_report.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"

namespace vantor {

// What to do besides the load.
struct GameOpenSteps {
  // Only what the cache summary needs (ReplayLoadOptions::quick).
  bool quick = false;
  // A DotA game without data tables for its version is read again without the DotA analysis;
  // off, it fails with `missingData` set (the cache tries it again when data may have come).
  bool readWithoutAnalysis = true;
  // The game report (GameReport), with an APM series this many pixels wide (0: none).
  bool report = true;
  int apmSeriesWidth = 0;
  // The game cache summary and the game's key (needs a DotA analysis, whose store gives the
  // empty tables of a game without DotA data).
  bool summary = false;
};

// What opening a replay gave.
struct OpenedGame {
  std::string error;         // not empty: the file cannot be read (a one-line reason)
  bool missingData = false;  // with an error: the reason is missing DotA data tables
  // Read without the DotA analysis, and why (empty: read with it, or no analysis was asked).
  std::string withoutAnalysis;
  std::optional<GameReport> report;  // when the steps asked for it
  CacheEntry summary;                // when the steps asked for it
  uint64_t gameKey = 0;              // with the summary
  bool ok() const { return error.empty(); }
};

// One thread's means of opening games: the reader (its buffers kept from file to file), the
// replay it reads into and the DotA analysis the loads go through (borrowed; may be null).
class GameOpener {
 public:
  explicit GameOpener(DotaAnalysis* analysis = nullptr);
  GameOpener(const GameOpener&) = delete;
  GameOpener& operator=(const GameOpener&) = delete;

  // Loads `path` with `load` (its hooks and DotA version are set from this opener's analysis),
  // then takes the steps; a report is built with `report` (its file set to the path).
  OpenedGame open(const std::filesystem::path& path, ReplayLoadOptions load, GameReportOptions report,
                  const GameOpenSteps& steps);

  // The replay opened last (valid after a successful open; reset by the next).
  Replay& replay() { return *replay_; }
  const Replay& replay() const { return *replay_; }
  DotaAnalysis* analysis() const { return analysis_; }
  void setAnalysis(DotaAnalysis* analysis) { analysis_ = analysis; }
  // The DotA tables of the replay opened last (the store's empty tables when it has none).
  const DotaData& tables() const;

 private:
  ReplayReader reader_;
  std::unique_ptr<Replay> replay_;
  DotaAnalysis* analysis_;
};

}  // namespace vantor
