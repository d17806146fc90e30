/*
 * Reads folders and replay files from disk and adds game columns from the game cache, which is
 * filled in the background. A lookup that misses queues the replay; a worker reads batches into a
 * scratch cache and posts each one to the owner's event loop, where it is merged and the listener
 * told. The game cache, the set of asked paths and the pending count are used on the owner's
 * thread alone, so they need no lock. The mutex guards just the queue and the running flag that
 * both threads touch.
 */
#include "views/library/replay_library.h"

#include <sys/stat.h>

#include <QMetaObject>
#include <algorithm>
#include <cctype>
#include <memory>

#include "app/library/browser/replay_browser.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

int64_t ModifiedSeconds(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_mtime);
}

}  // namespace

// Compares the kind first, so names are compared only between two folders or two replays. Two
// entries of one kind with equal names are neither less than the other, which std::sort requires.
bool EntryLess(const LibraryEntry& a, const LibraryEntry& b) {
  if (a.isFolder != b.isFolder) return a.isFolder;
  return NaturalCompare(a.name, b.name) < 0;
}

// Looks at the last four characters in lower case: "Game.W3G" gives ".w3g" and passes, while "w3g"
// is too short for the substr and is refused first.
bool IsReplayFileName(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of a UTF-8 name can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".w3g";
}

FolderContents FileSystemLibrary::listFolder(const fs::path& folder) const {
  FolderContents listing;
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  // The relative path is what remains after the root: "/" leaves nothing and has no parent,
  // "/home" leaves "home" and has one. "/." leaves "." and counts as the root too.
  listing.hasParent = !ec && absolute.relative_path() != fs::path() && absolute.relative_path() != ".";
  listing.entriesRead = 2;  // "." and ".."
  // An error when opening or advancing sets ec and ends the loop, so the entries read up to then
  // are still sorted and returned.
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    ++listing.entriesRead;
    std::string name = it->path().filename().string();
    if (name.starts_with('.')) continue;  // hidden, as file managers keep them
    // A separate error code, so that one entry whose type cannot be read does not end the whole
    // listing through ec. Such an entry counts as no folder and is then judged by its name.
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      listing.entries.push_back({name, true});
    } else if (IsReplayFileName(name)) {
      listing.entries.push_back({name, false});
    }
  }
  std::sort(listing.entries.begin(), listing.entries.end(), EntryLess);
  return listing;
}

std::vector<fs::path> FileSystemLibrary::collectReplays(const fs::path& folder, int limit) const {
  std::vector<fs::path> out;
  std::error_code ec;
  int read = 0;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (limit >= 0 && read >= limit) break;
    if (it->path().filename().string().starts_with('.')) continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      // Results of a sub-folder are inserted where the folder stands in the directory order; a
      // negative limit is passed down as -1 and stays unlimited at every depth.
      auto below = collectReplays(it->path(), limit < 0 ? -1 : limit - read);
      out.insert(out.end(), below.begin(), below.end());
    } else if (IsReplayFileName(it->path().filename().string())) {
      out.push_back(it->path());
    }
    ++read;
  }
  return out;
}

ReplayFileFacts FileSystemLibrary::fileFacts(const fs::path& replay) const {
  ReplayFileFacts facts;
  facts.path = replay;
  facts.modified = ModifiedSeconds(replay);
  std::error_code ec;
  uintmax_t size = fs::file_size(replay, ec);
  // file_size returns the largest uintmax_t on failure, so the error is turned into 0 here.
  facts.size = ec ? 0 : size;
  return facts;
}

GameCacheLibrary::GameCacheLibrary(GameCache& cache, SummaryReaderFactory makeReader)
    : cache_(cache), makeReader_(std::move(makeReader)) {}

GameCacheLibrary::~GameCacheLibrary() {
  // The flag must be set before the join: the worker's loop and BuildCache both watch it. The join
  // must end before the members go, since the worker uses the queue, the mutex and receiver_.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

// Answers at once and does not wait for a read: either the columns of a complete cache entry, or
// nothing, with the replay queued when it qualifies. A caller asks again after onColumnsAvailable.
std::optional<CachedColumns> GameCacheLibrary::cachedColumns(const fs::path& replay) {
  // The columns need these fields; an entry of an older version may lack some.
  constexpr uint32_t kColumnBits = kCacheGameName | kCacheRatio | kCacheLength | kCacheMode;
  const std::string path = replay.string();
  const int64_t fileTime = FileModificationTime(replay);
  if (long found = cache_.find(fileTime, path); found >= 0) {
    const CacheEntry& entry = cache_.entry(static_cast<size_t>(found));
    if (entry.present != 0 && entry.has(kColumnBits)) {
      ReplayDetails details = DetailsOf(replay, &entry);
      return CachedColumns{details.gameName, details.ratio, details.length, details.mode};
    }
  }
  // The insert both tests and marks the path, so a view that asks for the same row at every
  // repaint queues it once.
  if (!makeReader_ || !asked_.insert(path).second) return std::nullopt;
  if (const UnreadableReplay* bad = cache_.unreadable(path)) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(replay, ec);
    // A changed time or size means the file was replaced since it failed, so it gets another read.
    if (!ec && bad->fileTime == fileTime && bad->size == size) return std::nullopt;
  }
  ++pending_;
  std::lock_guard lock(mutex_);
  queue_.push_back(replay);
  if (!running_) {
    if (worker_.joinable()) worker_.join();  // the last worker has finished: it cleared running_
    running_ = true;
    worker_ = std::thread(&GameCacheLibrary::readInBackground, this);
  }
  return std::nullopt;
}

void GameCacheLibrary::readInBackground() {
  // Small batches, so that the first rows fill soon and a stop waits for little.
  constexpr size_t kBatchSize = 16;
  while (!stop_) {
    std::vector<fs::path> batch;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      while (!queue_.empty() && batch.size() < kBatchSize) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    // Shared ownership keeps the scratch cache alive in the queued call after this loop has gone
    // on to the next batch.
    auto read = std::make_shared<GameCache>();
    CacheBuildOptions options;
    options.workers = 1;  // the other core stays with the user interface
    options.stop = &stop_;
    BuildCache(*read, batch, makeReader_, options);
    QMetaObject::invokeMethod(
        &receiver_, [this, read, files = batch.size()] { merge(*read, files); }, Qt::QueuedConnection);
  }
  std::lock_guard lock(mutex_);
  running_ = false;
}

// Runs on the owner's thread through receiver_, which is why it may write to cache_ without a
// lock.
void GameCacheLibrary::merge(const GameCache& batch, size_t files) {
  for (const CacheEntry& entry : batch.entries()) {
    if (entry.present == 0) continue;
    cache_.touch(cache_.put(entry));
    if (uint64_t key = batch.gameKey(entry)) cache_.setGameKey(entry.path, entry.fileTime, key);
  }
  for (const auto& [path, record] : batch.unreadableReplays()) cache_.markUnreadable(path, record);
  // The count is unsigned, so the subtraction is capped at its value to keep it from wrapping
  // below zero.
  pending_ -= std::min(pending_, files);
  if (onColumnsAvailable) onColumnsAvailable();
}

std::vector<DatedReplay> SortByDate(const ReplayLibrary& library, const std::vector<fs::path>& replays) {
  std::vector<DatedReplay> dated;
  dated.reserve(replays.size());
  for (const fs::path& path : replays) dated.push_back({path, library.fileFacts(path).modified});
  // Stable, so of replays with the same second the one first in the input comes first and is the
  // one kept: times 200, 100, 100 give one entry for 100 and one for 200.
  std::stable_sort(dated.begin(), dated.end(),
                   [](const DatedReplay& a, const DatedReplay& b) { return a.modified < b.modified; });
  std::vector<DatedReplay> out;
  for (size_t i = 0; i < dated.size(); ++i) {
    if (i > 0 && dated[i].modified == dated[i - 1].modified) continue;
    out.push_back(dated[i]);
  }
  return out;
}

}  // namespace vantor
