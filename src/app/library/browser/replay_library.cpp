/*
 * Answers the library interface from the file system: one folder as a sorted listing, a whole
 * subtree as a flat list, or one file's facts. Both directory walks apply the same tests for
 * hidden names and replays and take errors as codes, so a folder that fails partway yields what
 * was read until then. SortByDate asks for times through the interface and so works with any
 * ReplayLibrary.
 */
#include "app/library/browser/replay_library.h"

#include <algorithm>
#include <system_error>

#include "app/library/browser/natural_order.h"
#include "app/library/cache/game_cache.h"
#include "core/text.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

bool IsHidden(const fs::path& path) { return path.filename().string().starts_with('.'); }

// A replay entry: a ".w3g" name on a regular file (a link to one counts, a dangling link not).
bool IsReplayEntry(const fs::directory_entry& entry) {
  std::error_code ec;
  // The name is tested first, so the file type is queried only for names that match.
  return IsReplayFileName(entry.path().filename().string()) && entry.is_regular_file(ec);
}

}  // namespace

bool EntryLess(const LibraryEntry& a, const LibraryEntry& b) {
  if (a.isFolder != b.isFolder) return a.isFolder;
  return NaturalCompare(a.name, b.name) < 0;
}

bool IsReplayFileName(std::string_view name) {
  // The length test must come first, since the unsigned subtraction would wrap for a shorter name
  // and substr would throw.
  return name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".w3g");
}

FolderContents FileSystemLibrary::listFolder(const fs::path& folder) const {
  FolderContents listing;
  std::error_code ec;
  // Normalizing the absolute path lets "/data/.." count as the root, whose relative part is empty.
  const fs::path absolute = fs::absolute(folder, ec).lexically_normal();
  listing.hasParent = !ec && !absolute.relative_path().empty();
  listing.entriesRead = 2;  // "." and ".."
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Counted before the filters, so hidden and unrelated files also use up the limit of the
    // folder tree.
    ++listing.entriesRead;
    if (IsHidden(it->path())) continue;
    // A separate code keeps a failed type query on one entry from ending the loop, which tests ec.
    std::error_code typeError;
    std::string name = it->path().filename().string();
    if (it->is_directory(typeError))
      listing.entries.push_back({std::move(name), true});
    else if (IsReplayEntry(*it))
      listing.entries.push_back({std::move(name), false});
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
    if (IsHidden(it->path())) continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      // The break above guarantees that limit - read is at least 1, so it cannot turn into the
      // negative value that means no limit. With limit 10 and 3 entries read, the sub-folder gets
      // 7.
      std::vector<fs::path> below = collectReplays(it->path(), limit < 0 ? -1 : limit - read);
      out.insert(out.end(), below.begin(), below.end());
    } else if (IsReplayEntry(*it)) {
      out.push_back(it->path());
    }
    ++read;
  }
  return out;
}

ReplayFileFacts FileSystemLibrary::fileFacts(const fs::path& replay) const {
  ReplayFileFacts facts;
  facts.path = replay;
  facts.modified = FileModificationTime(replay);
  std::error_code ec;
  const uintmax_t size = fs::file_size(replay, ec);
  // On failure file_size returns the largest possible value, which must not pass for a size.
  facts.size = ec ? 0 : size;
  return facts;
}

std::vector<DatedReplay> SortByDate(const ReplayLibrary& library, const std::vector<fs::path>& replays) {
  std::vector<DatedReplay> dated;
  dated.reserve(replays.size());
  // Times are fetched once up front, so they cannot change while the sort compares them.
  for (const fs::path& path : replays) dated.push_back({path, library.fileFacts(path).modified});
  // The stable sort keeps the input order among equal times, so unique retains the replay listed
  // first: times 5, 3, 5 become 3, 5, 5 and then 3, 5.
  std::stable_sort(dated.begin(), dated.end(),
                   [](const DatedReplay& a, const DatedReplay& b) { return a.modified < b.modified; });
  auto same = std::unique(dated.begin(), dated.end(),
                          [](const DatedReplay& a, const DatedReplay& b) { return a.modified == b.modified; });
  dated.erase(same, dated.end());
  return dated;
}

}  // namespace vantor
