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
  previousBaseline_ = baseline_;
  baseline_ = now.time;
  reported_ = now;
  return file_;
}

void ReplayWatcher::reconsider() {
  if (!reported_) return;
  baseline_ = previousBaseline_;
  reported_.reset();
}

NewReplayWatcher::NewReplayWatcher(std::filesystem::path replayFolder, GameCache& cache, ReplaySummaryReader* reader,
                                   std::optional<NewReplayCopy> copy)
    : watcher_(std::move(replayFolder)), cache_(cache), reader_(reader), copy_(std::move(copy)) {}

std::optional<NewReplay> NewReplayWatcher::poll() {
  std::optional<std::filesystem::path> fresh = watcher_.poll();
  if (!fresh) return std::nullopt;
  NewReplay taken;
  taken.file = *fresh;
  if (!reader_) {
    taken.read.reason = "no DotA data store to read it with";
    return taken;
  }
  taken.read = reader_->read(*fresh);
  if (!watcher_.unchangedSinceReport()) {  // written to while it was read: not finished after all
    watcher_.reconsider();
    return std::nullopt;
  }
  if (!taken.read.ok) return taken;
  cache_.store(taken.read.entry, *fresh);
  cache_.setGameKey(fresh->string(), FileModificationTime(*fresh), taken.read.gameKey);
  // Any game read with players is kept (the cache entry lists the DotA slots only, so its
  // player count is no test for a game of another map).
  if (!copy_ || reader_->replay().playerCount == 0) return taken;
  CopyNameSource source{&reader_->replay(), &reader_->data(), *fresh, copy_->replayFolder};
  CopyResult copied = CopyReplayTo(*fresh, copy_->base, ExpandCopyName(source, copy_->pattern), false);
  if (copied.ok && !copied.alreadyThere && !watcher_.unchangedSinceReport()) {
    // The game began a new file while it was being copied: the copy may hold part of it.
    std::error_code ec;
    std::filesystem::remove(copied.destination, ec);
    watcher_.reconsider();
    return std::nullopt;
  }
  if (copied.ok) cache_.store(taken.read.entry, copied.destination);
  taken.copy = std::move(copied);
  return taken;
}

}  // namespace vantor
