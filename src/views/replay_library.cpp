/*
 * Answers the library's questions straight from the disk. listFolder reads one level and sorts it,
 * collectReplays descends into sub-folders and keeps directory order, and SortByDate puts a list
 * of paths in time order through whichever ReplayLibrary it is given. File system errors arrive as
 * error codes instead of exceptions and end as an empty or shorter list, or as a zero.
 */
#include "views/replay_library.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace vantor {

namespace fs = std::filesystem;

namespace {

int64_t ModifiedSeconds(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_mtime);
}

}  // namespace

bool EntryLess(const LibraryEntry& a, const LibraryEntry& b) {
  if (a.isFolder != b.isFolder) return a.isFolder;
  return NaturalCompare(a.name, b.name) < 0;
}

bool IsReplayFileName(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  // tolower is undefined for negative values, which a plain char can hold for the bytes of
  // non-ASCII names.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".w3g";
}

FolderListing FileSystemLibrary::listFolder(const fs::path& folder) const {
  FolderListing listing;
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  // A root has nothing after its root part, so "/" gives false and "/games" gives true.
  listing.hasParent = !ec && absolute.relative_path() != fs::path() && absolute.relative_path() != ".";
  listing.entriesRead = 2;  // "." and ".."
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Counted before the filters: a folder holding a.w3g, notes.txt and .cache reports 5 but lists
    // one entry.
    ++listing.entriesRead;
    std::string name = it->path().filename().string();
    if (name.starts_with('.')) continue;  // hidden, as file managers keep them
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
    // Hidden entries are passed over before the count, so they use up none of the limit.
    if (it->path().filename().string().starts_with('.')) continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) {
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
  // On failure file_size returns the largest uintmax_t, which must not pass for a size.
  facts.size = ec ? 0 : size;
  return facts;
}

std::vector<DatedReplay> SortByDate(const ReplayLibrary& library, const std::vector<fs::path>& replays) {
  std::vector<DatedReplay> dated;
  dated.reserve(replays.size());
  for (const fs::path& path : replays) dated.push_back({path, library.fileFacts(path).modified});
  // Stable, so among replays of the same second the one given first stays in front and is the one
  // kept below.
  std::stable_sort(dated.begin(), dated.end(),
                   [](const DatedReplay& a, const DatedReplay& b) { return a.modified < b.modified; });
  std::vector<DatedReplay> out;
  for (size_t i = 0; i < dated.size(); ++i) {
    // Compares with the sorted neighbour, whether that was kept or not: times 10, 10, 10, 12 leave
    // one 10 and the 12.
    if (i > 0 && dated[i].modified == dated[i - 1].modified) continue;
    out.push_back(dated[i]);
  }
  return out;
}

}  // namespace vantor
