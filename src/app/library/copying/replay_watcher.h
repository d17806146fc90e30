#pragma once
// Warcraft III writes the last game played to "LastReplay.w3g" in its replay folder, replacing
// it after every game. The watcher notices each new one by its modification time, so that it can
// be opened, cached and copied under a name of its own before the next game overwrites it.
//
// The baseline is the modification time seen last (0 when the file is missing); a time not
// greater than the baseline is nothing new. The game writes the file while the game ends:
// created, grown, then closed. A newer file is therefore reported only once it has settled: its
// modification time and size are the same on two polls in a row. Before that it is a pending
// file, whose reading would give a truncated replay.
//
// NewReplayWatcher is the whole job as the main window and `vantor-cli watch` both run it: the
// watcher above, then reading the settled file into the game cache and copying it under a name
// of its own. The file is read, and copied, only while it is still the file that settled; a file
// the game touches again meanwhile goes back to waiting.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/library/cache/game_cache.h"
#include "app/library/cache/replay_summary.h"
#include "app/library/copying/copy_name.h"

namespace vantor {

// What to do for a new replay, from the settings "autoView" and "autoCopy".
struct NewReplayActions {
  bool refreshTree = true;  // always
  bool open = false;        // autoView: open it in the main window (which caches it)
  bool read = false;        // autoCopy without autoView: read it into a scratch replay and cache it
  bool copy = false;        // autoCopy: copy it under "copyFormat" (when it was read with players)
};
NewReplayActions ActionsForNewReplay(bool autoView, bool autoCopy);

class ReplayWatcher {
 public:
  // Takes the baseline from the folder's current "LastReplay.w3g".
  explicit ReplayWatcher(std::filesystem::path replayFolder);

  // The replay folder changed: watch the new one, taking its baseline.
  void setFolder(std::filesystem::path replayFolder);
  // One tick: the path of a new, settled "LastReplay.w3g", or nullopt. A reported file moves the
  // baseline. Call it at a steady pace (the main window and the CLI poll once a second): the
  // time between two polls is how long a file must stay unchanged to count as finished.
  std::optional<std::filesystem::path> poll();

  const std::filesystem::path& file() const { return file_; }

  // The file reported last is still the same (modification time and size).
  bool unchangedSinceReport() const { return reported_ && stamp() == *reported_; }
  // The file reported last changed after all: it is reported again once it settles.
  void reconsider();

 private:
  // The file's modification time in nanoseconds (0 when missing) and its size.
  struct Stamp {
    int64_t time = 0;
    uint64_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stamp() const;

  std::filesystem::path file_;
  int64_t baseline_ = 0;          // nanoseconds
  std::optional<Stamp> pending_;  // a newer file seen on the last poll, not yet settled
  std::optional<Stamp> reported_;  // the file reported last
  int64_t previousBaseline_ = 0;   // the baseline before that report
};

// Where new replays are copied: under `pattern` (the "copyFormat" language) into `base`.
struct NewReplayCopy {
  std::filesystem::path base;
  std::string pattern;
  std::filesystem::path replayFolder;  // "replayPath", for <path>
};

// What became of one new replay.
struct NewReplay {
  std::filesystem::path file;
  SummaryResult read;             // read.ok: cached; else read.reason says why it was not
  std::optional<CopyResult> copy;  // when copying was asked and the game was read with players
};

class NewReplayWatcher {
 public:
  // Without a copy the new replays are only read into the cache; without a reader (no DotA
  // data store) they are only reported.
  NewReplayWatcher(std::filesystem::path replayFolder, GameCache& cache, ReplaySummaryReader* reader,
                   std::optional<NewReplayCopy> copy = std::nullopt);

  void setFolder(std::filesystem::path replayFolder) { watcher_.setFolder(std::move(replayFolder)); }
  void setCopy(std::optional<NewReplayCopy> copy) { copy_ = std::move(copy); }
  // One tick (call it once a second): a new, settled replay read, cached and copied, or nullopt.
  std::optional<NewReplay> poll();
  const std::filesystem::path& file() const { return watcher_.file(); }

 private:
  ReplayWatcher watcher_;
  GameCache& cache_;
  ReplaySummaryReader* reader_;
  std::optional<NewReplayCopy> copy_;
};

}  // namespace vantor
