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

CacheBuildReport BuildCache(GameCache& cache, const std::vector<fs::path>& files,
                            const SummaryReaderFactory& makeReader, const CacheBuildOptions& options) {
  CacheBuildReport report;
  report.total = files.size();
  const size_t n = files.size();

  // What the cache holds before the run decides which files are read at all.
  struct FileState {
    int64_t fileTime = 0;
    uint64_t size = 0;
  };
  std::vector<FileState> state(n);
  std::vector<size_t> toRead;
  for (size_t i = 0; i < n; ++i) {
    state[i].fileTime = FileModificationTime(files[i]);
    state[i].size = FileSize(files[i]);
    long found = cache.find(state[i].fileTime, files[i].string());
    if (found >= 0 && cache.entry(static_cast<size_t>(found)).present != 0 &&
        cache.entry(static_cast<size_t>(found)).has(kSummaryBits))
      continue;
    const UnreadableReplay* bad = cache.unreadable(files[i].string());
    if (!options.retryUnreadable && bad && bad->fileTime == state[i].fileTime && bad->size == state[i].size) continue;
    toRead.push_back(i);
  }

  CacheBuildProgress progress;
  progress.total = n;
  size_t nextToStore = 0;         // files before it are stored
  std::atomic<bool> stop{false};  // set on this thread, read by the workers
  auto stopRequested = [&] { return options.stop && options.stop->load(); };
  // Stores one file; false when the run is to stop after it.
  auto storeFile = [&](size_t i, SummaryResult* result) {
    const fs::path& path = files[i];
    const std::string pathText = path.string();
    if (!result) {
      // As a lookup does: the summary is there (or the file is known to be unreadable); the
      // entry takes the file's current path.
      long found = cache.find(state[i].fileTime, pathText);
      bool satisfied = found >= 0 && cache.entry(static_cast<size_t>(found)).present != 0 &&
                       cache.entry(static_cast<size_t>(found)).has(kSummaryBits);
      size_t index = cache.slotFor(state[i].fileTime, pathText);
      CacheEntry updated = cache.entry(index);
      updated.path = pathText;
      cache.store(updated, path);  // keeps the fields, refreshes path and lastUse
      if (satisfied)
        ++report.fromCache;
      else
        ++report.knownUnreadable;
    } else if (result->ok) {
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
      if (cache.entry(index).present == 0)
        cache.store(empty, path);
      else
        cache.touch(index);
      if (!result->missingData) cache.markUnreadable(pathText, {state[i].fileTime, state[i].size, result->reason});
      report.failures.push_back({path, result->reason});
    }
    ++report.stored;
    progress.done = i + 1;
    if (options.progress) options.progress(progress);
    nextToStore = i + 1;
    if (stopRequested() && i + 1 < n) {
      report.stopped = true;
      return false;
    }
    return true;
  };
  // Stores the files that are not read, up to (not including) file `end`.
  auto storeUpTo = [&](size_t end) {
    while (!stop && nextToStore < end) stop = !storeFile(nextToStore, nullptr);
  };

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
        if (stop || stopRequested()) {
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
      [&](size_t k, Read& read) {
        storeUpTo(toRead[k]);
        if (stop) return;
        if (read.skipped) {
          report.stopped = true;
          stop = true;
          return;
        }
        // A file read earlier in this run with the same modification time has filled the entry.
        const size_t i = toRead[k];
        long found = cache.find(state[i].fileTime, files[i].string());
        bool satisfied = found >= 0 && cache.entry(static_cast<size_t>(found)).present != 0 &&
                         cache.entry(static_cast<size_t>(found)).has(kSummaryBits);
        stop = !storeFile(i, satisfied ? nullptr : &read.result);
      });
  storeUpTo(n);
  return report;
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
