/*
 * Lists the replay files below some folders and brings the cache up to date with them. A first
 * pass over the list compares time and size with what the cache knows and picks the files to read.
 * Worker threads, one reader each, read those files and leave results in a shared array under a
 * mutex, while the calling thread walks the whole list in order and stores them. The cache is
 * touched by the calling thread alone, as it has no locking of its own.
 */
#include "app/library/cache_builder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "app/library/natural_order.h"
#include "core/game_time.h"
#include "core/text.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// An error gives 0. The size serves to recognise a file already recorded as unreadable.
uint64_t FileSize(const fs::path& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<uint64_t>(size);
}

bool IsReplayName(const fs::path& path) { return EqualsNoCase(path.extension().string(), ".w3g"); }

// Appends the replays of a folder, subfolders before the folder's own files. A folder that cannot
// be opened adds nothing, and an error midway keeps what was found so far.
void CollectFolder(const fs::path& folder, std::vector<fs::path>& out) {
  std::error_code ec;
  std::vector<std::pair<bool, fs::path>> items;  // (is folder, path)
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeEc;
    bool isFolder = it->is_directory(typeEc);
    if (isFolder)
      items.emplace_back(true, it->path());
    else if (IsReplayName(it->path()) && it->is_regular_file(typeEc))
      items.emplace_back(false, it->path());
  }
  // The file system returns names in no defined order; sorting makes the list, and with it the
  // order of storing, repeatable.
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first;
    return NaturalCompare(a.second.filename().string(), b.second.filename().string()) < 0;
  });
  for (const auto& [isFolder, path] : items) {
    if (isFolder)
      CollectFolder(path, out);
    else
      out.push_back(path);
  }
}

}  // namespace

// A root that is not a folder goes into the list as it is, without a check of its extension or
// existence. A file given both directly and through its folder appears twice.
std::vector<fs::path> CollectReplayFiles(const std::vector<fs::path>& roots) {
  std::vector<fs::path> out;
  for (const fs::path& root : roots) {
    std::error_code ec;
    if (fs::is_directory(root, ec))
      CollectFolder(root, out);
    else
      out.push_back(root);
  }
  return out;
}

// Results are stored in the order of `files`, however the workers finish, so use counters,
// progress and failures follow the list.
CacheBuildReport BuildCache(GameCache& cache, const std::vector<fs::path>& files,
                            const SummaryReaderFactory& makeReader, const CacheBuildOptions& options) {
  CacheBuildReport report;
  report.total = files.size();
  const size_t n = files.size();

  // What the cache holds before the run decides which files are read at all.
  struct FileState {
    int64_t fileTime = 0;
    uint64_t size = 0;
    bool read = false;
  };
  // Time and size are taken before reading and are what markUnreadable records. If the file
  // changes in either during the run, the record no longer matches and the next run reads it
  // again.
  std::vector<FileState> state(n);
  std::vector<size_t> toRead;
  for (size_t i = 0; i < n; ++i) {
    state[i].fileTime = FileModificationTime(files[i]);
    state[i].size = FileSize(files[i]);
    long found = cache.find(state[i].fileTime, files[i].string());
    // An entry with present 0, as a failed read leaves behind, does not count as cached.
    if (found >= 0 && cache.entry(static_cast<size_t>(found)).present != 0 &&
        cache.entry(static_cast<size_t>(found)).has(kSummaryBits))
      continue;
    const UnreadableReplay* bad = cache.unreadable(files[i].string());
    // A known unreadable file is skipped while both its time and size match the record.
    if (!options.retryUnreadable && bad && bad->fileTime == state[i].fileTime && bad->size == state[i].size) continue;
    state[i].read = true;
    toRead.push_back(i);
  }

  // Workers read the files of toRead in order of the list; results wait for the storing loop.
  std::vector<std::optional<SummaryResult>> results(n);
  // Guards `results` and `running` once the threads have started; the two atomics need no lock.
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<size_t> next{0};
  std::atomic<bool> abort{false};
  int running = 0;
  auto stopped = [&] { return abort.load() || (options.stop && options.stop->load()); };
  // Each fetch_add hands a different file to one worker. Reading happens outside the lock, and
  // stopping is checked between files, so a file once taken is finished and its result delivered.
  auto work = [&](ReplaySummaryReader* reader) {
    while (!stopped()) {
      size_t k = next.fetch_add(1);
      if (k >= toRead.size()) break;
      size_t i = toRead[k];
      SummaryResult result = reader ? reader->read(files[i]) : SummaryResult{};
      if (!reader) result.reason = "no replay reader";
      std::lock_guard lock(mutex);
      results[i] = std::move(result);
      ready.notify_all();
    }
    // The count drops under the lock the storing loop holds while it tests its condition, so the
    // wake-up for the last worker's end cannot be missed.
    std::lock_guard lock(mutex);
    --running;
    ready.notify_all();
  };

  // At least 1 and no more than there are files to read: 8 workers for 3 files become 3, and a
  // setting of 0 becomes 1.
  const int workerCount =
      std::max(1, std::min<int>(options.workers, static_cast<int>(std::max<size_t>(toRead.size(), 1))));
  std::vector<std::unique_ptr<ReplaySummaryReader>> readers;
  for (int w = 0; w < workerCount && !toRead.empty(); ++w) readers.push_back(makeReader());
  std::vector<std::thread> threads;
  // Must be set before the first thread starts, since a worker that ends quickly already counts it
  // down.
  running = static_cast<int>(readers.size());
  for (auto& reader : readers) threads.emplace_back(work, reader.get());

  CacheBuildProgress progress;
  progress.total = n;
  for (size_t i = 0; i < n; ++i) {
    const fs::path& path = files[i];
    const std::string pathText = path.string();
    // Looked up again because an earlier turn of this loop may have stored the entry, for instance
    // when the same file is listed twice.
    long found = cache.find(state[i].fileTime, pathText);
    bool satisfied = found >= 0 && cache.entry(static_cast<size_t>(found)).present != 0 &&
                     cache.entry(static_cast<size_t>(found)).has(kSummaryBits);
    if (satisfied || !state[i].read) {
      // As a lookup does: the summary is there (or the file is known to be unreadable); the
      // entry takes the file's current path.
      size_t index = cache.slotFor(state[i].fileTime, pathText);
      CacheEntry updated = cache.entry(index);
      updated.path = pathText;
      cache.store(updated, path);  // keeps the fields, refreshes path and lastUse
      if (satisfied)
        ++report.fromCache;
      else
        ++report.knownUnreadable;
    } else {
      std::optional<SummaryResult> result;
      {
        std::unique_lock lock(mutex);
        // Waits for this file's result or for the end of the last worker. The second case lets the
        // loop leave after a stop, when nobody will read this file.
        ready.wait(lock, [&] { return results[i].has_value() || (running == 0); });
        if (results[i]) result = std::move(results[i]);
      }
      // Files are taken in list order, so when this one was not read before the stop, no later one
      // was either.
      if (!result) {
        report.stopped = true;
        break;
      }
      if (result->ok) {
        cache.store(result->entry, path);
        cache.setGameKey(pathText, state[i].fileTime, result->gameKey);
        cache.clearUnreadable(pathText);
        ++report.read;
        ++progress.read;
      } else {
        // The entry stays empty, as after a failed lookup.
        size_t index = cache.slotFor(state[i].fileTime, pathText);
        CacheEntry empty;
        empty.fileTime = state[i].fileTime;
        empty.path = pathText;
        // An entry that already holds some fields keeps them and just gets a new use counter
        // value; an empty one is written afresh.
        if (cache.entry(index).present == 0)
          cache.store(empty, path);
        else
          cache.touch(index);
        // Missing DotA data is a lack of this installation and not of the file, so the file is not
        // marked and is read again next time.
        if (!result->missingData) cache.markUnreadable(pathText, {state[i].fileTime, state[i].size, result->reason});
        report.failures.push_back({path, result->reason});
      }
    }
    // Counts every file handled, failed ones included; it equals the sum of read, fromCache,
    // knownUnreadable and failures.
    ++report.stored;
    progress.done = i + 1;
    if (options.progress) options.progress(progress);
    // A stop that arrives with the last file already done leaves nothing undone and is not
    // reported.
    if (options.stop && options.stop->load() && i + 1 < n) {
      report.stopped = true;
      break;
    }
  }
  // Keeps the workers from taking more files after an early exit; without it, join could wait for
  // the rest of the list. The join itself must come before the locals the workers refer to go out
  // of scope.
  abort = true;
  for (auto& t : threads) t.join();
  return report;
}

// One line of counts, then one line for each failure of this run. Files known to be unreadable
// from before are counted but not named.
std::string CacheBuildSummary(const CacheBuildReport& report) {
  std::string text =
      FormatText("%zu files: %zu read, %zu already cached, %zu unreadable, %zu known unreadable", report.total,
                 report.read, report.fromCache, report.failures.size(), report.knownUnreadable);
  for (const CacheBuildFailure& failure : report.failures) {
    text += '\n';
    text += failure.path.string();
    text += ": ";
    text += failure.reason;
  }
  if (report.stopped) text += FormatText("\nCancelled after %zu files", report.stored);
  return text;
}

}  // namespace vantor
