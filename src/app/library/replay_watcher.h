#pragma once
// Warcraft III writes the last game played to "LastReplay.w3g" in its replay folder, replacing
// it after every game. The watcher notices each new one by its modification time, so that it can
// be opened, cached and copied under a name of its own before the next game overwrites it.
//
// The baseline is the time seen last (0 when the file is missing); a time not greater than the
// baseline is nothing new (so two games saved within the same second are seen once).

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
  // One tick: the path of a new "LastReplay.w3g", or nullopt. A new one moves the baseline.
  std::optional<std::filesystem::path> poll();

  const std::filesystem::path& file() const { return file_; }
  int64_t baseline() const { return baseline_; }

 private:
  std::filesystem::path file_;
  int64_t baseline_ = 0;
};

}  // namespace vantor
