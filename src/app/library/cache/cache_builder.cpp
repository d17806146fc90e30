#include "app/library/cache/cache_builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "app/library/browser/natural_order.h"
#include "core/game_time.h"
#include "core/ordered_work.h"
#include "core/text.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

uint64_t FileSize(const fs::path& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<uint64_t>(size);
}

bool IsReplayName(const fs::path& path) { return EqualsNoCase(path.extension().string(), ".w3g"); }

// Folders and files already walked, by device and inode: symbolic links (and bind mounts) may
// lead back into a folder above or reach one place twice, and each is walked, each replay
// counted, once.
struct Visited {
  std::set<std::pair<uint64_t, uint64_t>> seen;
  // True the first time the file or folder at path (links followed) comes by.
  bool firstTime(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return seen.emplace(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)).second;
  }
};

void CollectFolder(const fs::path& folder, std::vector<fs::path>& out, Visited& visited) {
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
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first;
    return NaturalCompare(a.second.filename().string(), b.second.filename().string()) < 0;
  });
  for (const auto& [isFolder, path] : items) {
    if (!visited.firstTime(path)) continue;
    if (isFolder)
      CollectFolder(path, out, visited);
    else
      out.push_back(path);
  }
}

}  // namespace

std::vector<fs::path> CollectReplayFiles(const std::vector<fs::path>& roots) {
  std::vector<fs::path> out;
  Visited visited;
  for (const fs::path& root : roots) {
    std::error_code ec;
    if (fs::is_directory(root, ec)) {
      if (visited.firstTime(root)) CollectFolder(root, out, visited);
    } else {
      out.push_back(root);
    }
  }
  return out;
}

namespace {

// One run of BuildCache on the calling thread: what the cache holds before the run, and the
// storing of the files into it in the order of the list, each file once.
class CacheFill {
 public:
  CacheFill(GameCache& cache, const std::vector<fs::path>& files, const CacheBuildOptions& options)
      : cache_(cache), files_(files), options_(options), state_(files.size()) {
    report_.total = files.size();
    progress_.total = files.size();
    planReads();
  }

  // The indexes of the files to read: their summary is missing and they are not known to be
  // unreadable.
  const std::vector<size_t>& toRead() const { return toRead_; }
  // Read from the workers: the run is to end.
  bool stopping() const { return stop_ || stopRequested(); }
  // Stores the files that are not read, up to (not including) file `end`.
  void storeUpTo(size_t end) {
    while (!stop_ && nextToStore_ < end) stop_ = !storeFile(nextToStore_, nullptr);
  }
  // Stores a file that was given to a worker, after the files before it; skipped: the worker
  // did not read it because the run was stopped.
  void storeRead(size_t i, bool skipped, SummaryResult& result) {
    storeUpTo(i);
    if (stop_) return;
    if (skipped) {
      report_.stopped = true;
      stop_ = true;
      return;
    }
    // A file read earlier in this run with the same modification time has filled the entry.
    stop_ = !storeFile(i, hasSummary(i) ? nullptr : &result);
  }
  const CacheBuildReport& report() const { return report_; }

 private:
  struct FileState {
    int64_t fileTime = 0;
    uint64_t size = 0;
  };

  bool stopRequested() const { return options_.stop && options_.stop->load(); }

  bool hasSummary(size_t i) const {
    long found = cache_.find(state_[i].fileTime, files_[i].string());
    return found >= 0 && cache_.entry(static_cast<size_t>(found)).present != 0 &&
           cache_.entry(static_cast<size_t>(found)).has(kSummaryBits);
  }

  void planReads() {
    for (size_t i = 0; i < files_.size(); ++i) {
      state_[i].fileTime = FileModificationTime(files_[i]);
      state_[i].size = FileSize(files_[i]);
      if (hasSummary(i)) continue;
      const UnreadableReplay* bad = cache_.unreadable(files_[i].string());
      if (!options_.retryUnreadable && bad && bad->fileTime == state_[i].fileTime && bad->size == state_[i].size)
        continue;
      toRead_.push_back(i);
    }
  }

  // Stores one file: without a result as a lookup does, else what its reading gave. False when
  // the run is to stop after it.
  bool storeFile(size_t i, SummaryResult* result) {
    if (!result)
      storeUnread(i);
    else if (result->ok)
      storeSummary(i, *result);
    else
      storeFailure(i, *result);
    ++report_.stored;
    progress_.done = i + 1;
    if (options_.progress) options_.progress(progress_);
    nextToStore_ = i + 1;
    if (stopRequested() && i + 1 < files_.size()) {
      report_.stopped = true;
      return false;
    }
    return true;
  }

  // The summary is there (or the file is known to be unreadable): the entry takes the file's
  // current path.
  void storeUnread(size_t i) {
    const std::string pathText = files_[i].string();
    const bool satisfied = hasSummary(i);
    CacheEntry updated = cache_.entry(cache_.slotFor(state_[i].fileTime, pathText));
    updated.path = pathText;
    cache_.store(updated, files_[i]);  // keeps the fields, refreshes path and lastUse
    if (satisfied)
      ++report_.fromCache;
    else
      ++report_.knownUnreadable;
  }

  void storeSummary(size_t i, const SummaryResult& result) {
    const std::string pathText = files_[i].string();
    cache_.store(result.entry, files_[i]);
    cache_.setGameKey(pathText, state_[i].fileTime, result.gameKey);
    cache_.clearUnreadable(pathText);
    ++report_.read;
    ++progress_.read;
  }

  // The entry stays empty, as after a failed lookup; the reason is kept unless the file only
  // wants DotA data tables, so that it is tried again.
  void storeFailure(size_t i, const SummaryResult& result) {
    const std::string pathText = files_[i].string();
    const size_t index = cache_.slotFor(state_[i].fileTime, pathText);
    if (cache_.entry(index).present == 0) {
      CacheEntry empty;
      empty.fileTime = state_[i].fileTime;
      empty.path = pathText;
      cache_.store(empty, files_[i]);
    } else {
      cache_.touch(index);
    }
    if (!result.missingData) cache_.markUnreadable(pathText, {state_[i].fileTime, state_[i].size, result.reason});
    report_.failures.push_back({files_[i], result.reason});
  }

  GameCache& cache_;
  const std::vector<fs::path>& files_;
  const CacheBuildOptions& options_;
  std::vector<FileState> state_;
  std::vector<size_t> toRead_;
  CacheBuildReport report_;
  CacheBuildProgress progress_;
  size_t nextToStore_ = 0;         // files before it are stored
  std::atomic<bool> stop_{false};  // set on the calling thread, read by the workers
};

}  // namespace

CacheBuildReport BuildCache(GameCache& cache, const std::vector<fs::path>& files,
                            const SummaryReaderFactory& makeReader, const CacheBuildOptions& options) {
  CacheFill fill(cache, files, options);
  const std::vector<size_t>& toRead = fill.toRead();

  // The workers read the files of toRead, each with a reader of its own; the results come back
  // here in the order of the list, between the files that need no reading.
  const int workerCount =
      std::max(1, std::min<int>(options.workers, static_cast<int>(std::max<size_t>(toRead.size(), 1))));
  std::vector<std::unique_ptr<ReplaySummaryReader>> readers;
  for (int w = 0; w < workerCount && !toRead.empty(); ++w) readers.push_back(makeReader());
  struct Read {
    bool skipped = false;  // not read: the run was stopped
    SummaryResult result;
  };
  RunInOrder<Read>(
      toRead.size(), workerCount,
      [&](size_t k, int worker) {
        Read read;
        if (fill.stopping()) {
          read.skipped = true;
          return read;
        }
        ReplaySummaryReader* reader = readers[static_cast<size_t>(worker)].get();
        if (reader)
          read.result = reader->read(files[toRead[k]]);
        else
          read.result.reason = "no replay reader";
        return read;
      },
      [&](size_t k, Read& read) { fill.storeRead(toRead[k], read.skipped, read.result); });
  fill.storeUpTo(files.size());
  return fill.report();
}

std::string CacheBuildSummary(const CacheBuildReport& report) {
  std::string text =
      FormatText("%zu files: %zu read, %zu already cached, %zu unreadable, %zu known unreadable", report.total,
                 report.read, report.fromCache, report.failures.size(), report.knownUnreadable);
  for (const FileFailure& failure : report.failures) {
    text += '\n';
    text += failure.path.string();
    text += ": ";
    text += failure.reason;
  }
  if (report.stopped) text += FormatText("\nCancelled after %zu files", report.stored);
  return text;
}

}  // namespace vantor
