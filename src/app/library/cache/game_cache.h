#pragma once
// The game cache: one summary per replay file (CacheEntry), found again by the file's
// modification time alone, so that a renamed or moved replay keeps its summary. It persists in
// the binary file "gamecache" of the data folder:
//
// An entry is found by the file's modification time; when several files share that time (a
// folder copied without keeping times gets the same second for every file), the entry whose path
// is this file's wins, else one whose file is gone (the file was moved or renamed), else the
// file gets an entry of its own.
//
//   int32 version (the writer's VersionNumber, 5434 "2.09"), int32 count, int32 use counter,
//   then count entries: int32 size (bytes from this field to the end of the entry), int64
//   fileTime, int32 present, int32 lastUse, path (NUL-terminated), then the fields that
//   `present` names in the order of the bits (apm before winner).
//
// Wide texts are a byte 1, UTF-16LE units and a 0 unit; another first byte is an older 8-bit
// text. Files older than 2.05 are dropped; from 1.05 on, a reader skips to the end of an entry
// by its size, so later versions may append fields.
//
// Beside it, "gamecache.extra" (text, one record a line) keeps what the binary format has no
// room for: the replays that could not be read, with the reason (so that they are not read
// again on every run until the file changes), and each game's identity key (duplicate
// detection).
//
// A damaged file loads as far as its complete entries go and is kept as "gamecache.damaged"
// (then .damaged.1, ...) beside the new one. The binary format has no room for a checksum, so
// gamecache.extra carries the size and CRC-32 of the gamecache file it was saved with; a file
// that does not match them was changed by damage (a flipped byte still parses) and loads as an
// empty cache, kept aside as above. A gamecache without that record (older, or written by
// another program) is read as before.
//
// Saving writes a temporary file and renames it over the old one. Several processes may share
// one data folder (two "cache build" runs, the desktop program and "watch"): a save takes the
// lock file "gamecache.lock", and when another process saved since this one loaded, merges what
// that process saved (entries this process does not hold, by file time and path) before writing,
// so that no entry is lost.
//
// Not thread-safe: one thread changes the cache at a time (the cache builder's workers only
// read replays; it stores the results itself).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/library/cache/cache_entry.h"
#include "core/error.h"

namespace vantor {

// A replay that could not be read: the file as it was (time and size) and why.
struct UnreadableReplay {
  int64_t fileTime = 0;
  uint64_t size = 0;
  std::string reason;
};

struct GameCacheLoadResult {
  size_t entries = 0;            // entries loaded
  bool damaged = false;          // the file ended inside an entry or held impossible values
  std::string problem;           // what was wrong, for damaged files
  std::filesystem::path keptAs;  // where the damaged file was kept ("" when not)
};

class GameCache {
 public:
  static constexpr int32_t kFileVersion = 5434;    // "2.09"
  static constexpr int32_t kOldestVersion = 5330;  // "2.05"
  static constexpr size_t kGrowStep = 8192;

  // Fills a fresh entry (present 0, fileTime and path set) from the replay at path; an error
  // with the reason when the file cannot be read.
  using Filler = std::function<Result<void>(const std::filesystem::path& path, CacheEntry& entry)>;

  size_t count() const { return entries_.size(); }
  const CacheEntry& entry(size_t index) const { return entries_[index]; }
  std::span<const CacheEntry> entries() const { return entries_; }
  int32_t useCounter() const { return useCounter_; }

  // The first entry with this file time, or -1.
  long find(int64_t fileTime) const;
  // The entry of the file at path with this modification time (see above), or -1.
  long find(int64_t fileTime, const std::string& path) const;
  // The entry with exactly this file time and path, or -1 (no file is looked at).
  long findExact(int64_t fileTime, const std::string& path) const;
  // The entry for a file: find(fileTime, path), else a new zeroed one appended.
  size_t slotFor(int64_t fileTime, const std::string& path);

  // The entry for the file at path whose present bits hold `required`, filling it with `fill`
  // when needed (a file that cannot be read leaves present 0 and is tried again next time).
  // The entry's path becomes `path`, lastUse the use counter, which then advances.
  size_t lookup(const std::filesystem::path& path, uint32_t required, const Filler& fill);
  // Records the summary of a replay just read in full: the entry of path's file time is
  // replaced by `summary` with path and fileTime set. Returns its index.
  size_t store(const CacheEntry& summary, const std::filesystem::path& path);
  // Puts an entry as it is (its fileTime and path say where), without touching any file.
  size_t put(const CacheEntry& entry);
  // Hands out the next use counter value to an entry.
  void touch(size_t index);

  // Unreadable replays and game identities (gamecache.extra), by path (UTF-8).
  const UnreadableReplay* unreadable(const std::string& path) const;
  void markUnreadable(const std::string& path, UnreadableReplay record);
  void clearUnreadable(const std::string& path);
  const std::unordered_map<std::string, UnreadableReplay>& unreadableReplays() const { return unreadable_; }
  // The identity key of the game of an entry (0 unknown), by the entry's path and file time.
  uint64_t gameKey(const CacheEntry& entry) const;
  void setGameKey(const std::string& path, int64_t fileTime, uint64_t key);

  // The binary file's bytes. Loading replaces the entries; the result tells how far it got.
  GameCacheLoadResult loadBytes(std::span<const uint8_t> bytes);
  std::vector<uint8_t> saveBytes() const;
  // gamecache.extra's text.
  void loadExtraText(std::string_view text);
  std::string saveExtraText() const;

  // The files: `file` and file + ".extra". A missing file gives an empty cache.
  GameCacheLoadResult load(const std::filesystem::path& file);
  bool save(const std::filesystem::path& file) const;

  // Adds what `other` holds and this cache does not: entries by file time and path, unreadable
  // replays and game keys by path; the use counter becomes the larger one. What both hold stays
  // as this cache has it.
  void mergeMissing(const GameCache& other);

 private:
  void append(CacheEntry entry);
  void indexLast();  // adds the last entry to the file-time index

  std::vector<CacheEntry> entries_;
  std::unordered_map<int64_t, std::pair<size_t, size_t>> byTime_;  // file time -> first and last entry
  std::vector<long> nextSameTime_;  // the next entry with the same file time, -1 at the end
  // Entries whose file was seen to exist by find (1): each file is asked for at most once, so a
  // folder of thousands of replays sharing one modification time is not asked about again for
  // every other replay.
  mutable std::vector<uint8_t> fileSeen_;
  // The gamecache file as this object last loaded or saved it (device, inode, size, time), to
  // tell whether another process saved it since.
  struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  mutable FileStamp fileStamp_;
  // The size and CRC-32 of the gamecache file as last loaded or saved (valid while the file's
  // stamp is fileStamp_).
  mutable std::pair<uint64_t, uint32_t> fileChecksum_{0, 0};
  // From gamecache.extra: the sizes and CRC-32s of the gamecache files it may belong to (the one
  // it was saved with, and the one before, in case the save was cut off between the two files).
  std::vector<std::pair<uint64_t, uint32_t>> checksums_;

  static FileStamp stampOf(const std::filesystem::path& file);
  GameCacheLoadResult loadFiles(const std::filesystem::path& file, bool keepDamaged);
  int32_t useCounter_ = 0;
  std::unordered_map<std::string, UnreadableReplay> unreadable_;
  std::unordered_map<std::string, std::pair<int64_t, uint64_t>> gameKeys_;  // path -> (fileTime, key)
};

// The file's last-modification time in seconds since 1970; 0 when it cannot be read.
int64_t FileModificationTime(const std::filesystem::path& path);

}  // namespace vantor
