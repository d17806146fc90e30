#include "app/library/copying/replay_watcher.h"

#include <sys/stat.h>

namespace vantor {

NewReplayActions ActionsForNewReplay(bool autoView, bool autoCopy) {
  NewReplayActions a;
  a.open = autoView;
  a.read = autoCopy && !autoView;
  a.copy = autoCopy;
  return a;
}

ReplayWatcher::ReplayWatcher(std::filesystem::path replayFolder) { setFolder(std::move(replayFolder)); }

void ReplayWatcher::setFolder(std::filesystem::path replayFolder) {
  file_ = std::move(replayFolder) / "LastReplay.w3g";
  baseline_ = stamp().time;
  pending_.reset();
}

ReplayWatcher::Stamp ReplayWatcher::stamp() const {
  struct stat st;
  if (::stat(file_.c_str(), &st) != 0) return {};
  return {static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, static_cast<uint64_t>(st.st_size)};
}

std::optional<std::filesystem::path> ReplayWatcher::poll() {
  Stamp now = stamp();
  if (now.time <= baseline_) {
    pending_.reset();
    return std::nullopt;
  }
  if (pending_ != now) {  // new, or still being written
    pending_ = now;
    return std::nullopt;
  }
  pending_.reset();
  baseline_ = now.time;
  return file_;
}

}  // namespace vantor
