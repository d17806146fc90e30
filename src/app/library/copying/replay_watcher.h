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

#include <cstdint>
#include <filesystem>
#include <optional>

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
};

}  // namespace vantor
