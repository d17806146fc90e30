/*
 * Reports a file once per change by comparing its modification time with a baseline, which setting
 * the folder resets and a successful poll moves forward.
 */
#include "app/library/replay_watcher.h"

#include "app/library/game_cache.h"

namespace vantor {

NewReplayActions ActionsForNewReplay(bool autoView, bool autoCopy) {
  NewReplayActions a;
  a.open = autoView;
  // Opening already caches the replay, so a separate read would be wasted.
  a.read = autoCopy && !autoView;
  a.copy = autoCopy;
  return a;
}

ReplayWatcher::ReplayWatcher(std::filesystem::path replayFolder) { setFolder(std::move(replayFolder)); }

void ReplayWatcher::setFolder(std::filesystem::path replayFolder) {
  file_ = std::move(replayFolder) / "LastReplay.w3g";
  baseline_ = FileModificationTime(file_);
}

std::optional<std::filesystem::path> ReplayWatcher::poll() {
  int64_t t = FileModificationTime(file_);
  if (t <= baseline_) return std::nullopt;
  baseline_ = t;
  return file_;
}

}  // namespace vantor
