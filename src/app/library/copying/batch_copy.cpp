/*
 * Copies replays one after another, reading each first so that its name and its cache entry come
 * from the same read. A failed read or copy does not end the batch; the stop flag does, and the
 * files left over are then listed in the report.
 */
#include "app/library/copying/batch_copy.h"

#include "app/library/copying/copy_name.h"

namespace vantor {

namespace fs = std::filesystem;

BatchCopyReport BatchCopy(GameCache& cache, ReplaySummaryReader* reader, const std::vector<fs::path>& files,
                          const BatchCopyOptions& options) {
  BatchCopyReport report;
  for (size_t i = 0; i < files.size(); ++i) {
    // Tested between files only, so a copy under way is finished. The current file counts as not
    // done: stopping at i = 3 of 10 leaves 7.
    if (options.stop && options.stop->load()) {
      report.stopped = true;
      report.notDone.assign(files.begin() + static_cast<std::ptrdiff_t>(i), files.end());
      break;
    }
    const fs::path& file = files[i];
    SummaryResult read = reader ? reader->read(file) : SummaryResult{};
    CopyNameSource source;
    source.path = file;
    source.replayFolder = options.replayFolder;
    if (read.ok) {
      // Both pointers lead into the reader, whose next read replaces what they show, so the name
      // is expanded within this pass.
      source.replay = &reader->replay();
      source.data = &reader->data();
    }
    CopyResult copied = CopyReplayTo(file, options.base, ExpandCopyName(source, options.pattern), false);
    if (!copied.ok) {
      report.failures.push_back({file, copied.error});
    } else if (copied.alreadyThere) {
      ++report.alreadyThere;
    } else {
      ++report.copied;
      if (read.ok) {
        // The summary is filed under the copy, not the source, so the copy must exist before its
        // modification time is asked for.
        cache.store(read.entry, copied.destination);
        cache.setGameKey(copied.destination.string(), FileModificationTime(copied.destination), read.gameKey);
      }
    }
    if (options.progress) options.progress(i + 1, file, copied.ok ? copied.destination : fs::path());
  }
  return report;
}

std::string BatchCopySummary(const BatchCopyReport& report) {
  std::string text = std::to_string(report.copied);
  text += " copied";
  // Counts of zero are left out, except for copied: "0 copied, 2 failed:".
  if (report.alreadyThere) {
    text += ", ";
    text += std::to_string(report.alreadyThere);
    text += " already there";
  }
  if (!report.failures.empty()) {
    text += ", ";
    text += std::to_string(report.failures.size());
    text += " failed:";
    for (const FileFailure& failure : report.failures) {
      text += '\n';
      text += failure.path.string();
      text += ": ";
      text += failure.reason;
    }
  }
  if (report.stopped) {
    text += "\nCancelled: ";
    text += std::to_string(report.notDone.size());
    text += " replays not copied:";
    for (const fs::path& path : report.notDone) {
      text += '\n';
      text += path.string();
    }
  }
  return text;
}

}  // namespace vantor
