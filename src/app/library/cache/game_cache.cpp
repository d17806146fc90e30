/*
 * Keeps replay summaries in memory, finds them by modification time and then by path, and stores
 * them in a binary file with a companion text file ending in .extra. Lookups go through slotFor,
 * which returns the index of a fitting entry or appends a blank one; byTime_ and nextSameTime_
 * chain the entries that share a time. Loading reads the text file first, because its checksums
 * decide whether the binary file is accepted, then rebuilds the chains while parsing. Saving
 * writes the two files in the same order under an exclusive lock. ReadEntryFields and WriteEntry
 * must keep the same field order, since an entry's bytes carry no field names, only the present
 * bits.
 */
#include "app/library/cache/game_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>

#include "app/atomic_file.h"

namespace vantor {

namespace fs = std::filesystem;

// Whole seconds only, so different files can easily share a value; the chains in byTime_ exist for
// that. A file that cannot be asked gives 0.
int64_t FileModificationTime(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

namespace {

// ---- reading

class EntryReader {
 public:
  // A cursor over bytes it does not own. Callers may read many fields in a row and check ok() once
  // at the end, because a failed read returns 0 and makes the following reads fail too.
  EntryReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  bool ok() const { return ok_; }
  size_t offset(const uint8_t* base) const { return static_cast<size_t>(p_ - base); }
  const uint8_t* pos() const { return p_; }
  // Moves the end of what may be read: loadBytes narrows it to one entry and widens it again for
  // the next size field. Neither this nor seek clears an earlier failure.
  void limit(const uint8_t* end) { end_ = end; }
  void seek(const uint8_t* p) { p_ = p; }

  uint8_t u8() {
    if (end_ - p_ < 1) return fail(), 0;
    return *p_++;
  }
  uint16_t u16() {
    if (end_ - p_ < 2) return fail(), 0;
    uint16_t v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
    p_ += 2;
    return v;
  }
  uint32_t u32() {
    if (end_ - p_ < 4) return fail(), 0;
    uint32_t v;
    std::memcpy(&v, p_, 4);  // little-endian host
    p_ += 4;
    return v;
  }
  uint64_t u64() {
    if (end_ - p_ < 8) return fail(), 0;
    uint64_t v;
    std::memcpy(&v, p_, 8);
    p_ += 8;
    return v;
  }
  // An 8-bit NUL-terminated text, cut to capacity bytes (whole UTF-8 characters).
  void text(std::string& out, size_t capacity) {
    // The search stops at end_, so a text without its NUL fails instead of running on into the
    // next entry.
    const void* nul = std::memchr(p_, 0, static_cast<size_t>(end_ - p_));
    if (!nul) return fail();
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p_);
    out.assign(reinterpret_cast<const char*>(p_), CutUtf8(reinterpret_cast<const char*>(p_), length, capacity));
    // Steps over the whole stored text even when it was cut, otherwise the next field would be
    // read from the middle of this one.
    p_ += length + 1;
  }
  // A wide text: byte 1 and UTF-16LE units to a 0 unit, or an older 8-bit text widened.
  void wide(std::u16string& out, size_t capacity) {
    uint8_t first = u8();
    if (!ok_) return;
    out.clear();
    // In the older form there is no marker, so the byte just read is already the first character:
    // the bytes 'A', 'b', 0 give "Ab", and a lone 0 is an empty text.
    if (first != 1) {
      if (first == 0) return;
      const void* nul = std::memchr(p_, 0, static_cast<size_t>(end_ - p_));
      if (!nul) return fail();
      size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p_);
      out.push_back(static_cast<char16_t>(first));
      for (size_t i = 0; i < length && out.size() < capacity; ++i) out.push_back(static_cast<char16_t>(p_[i]));
      if (out.size() > capacity) out.resize(capacity);
      p_ += length + 1;
      return;
    }
    const uint8_t* start = p_;
    while (true) {
      if (end_ - p_ < 2) return fail();
      uint16_t unit = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
      p_ += 2;
      if (!unit) break;
    }
    // The count includes the closing 0 unit, hence the minus one: "Ab" takes 6 bytes after the
    // marker, 6 / 2 - 1 = 2 units. As in text(), the cursor is already past the full text before
    // the cut.
    size_t units = static_cast<size_t>(p_ - start) / 2 - 1;
    if (units > capacity) units = capacity;
    out.resize(units);
    for (size_t i = 0; i < units; ++i) out[i] = static_cast<char16_t>(start[2 * i] | (start[2 * i + 1] << 8));
  }

  // Returns how many bytes to keep, stepping back while the first dropped byte is a continuation
  // byte (10xxxxxx). For 61 C3 A9 with capacity 2, s[2] is A9, so the cut moves to 1 and the
  // two-byte character goes as a whole. Reading s[cut] is within the text because length is
  // greater than capacity there.
  static size_t CutUtf8(const char* s, size_t length, size_t capacity) {
    if (length <= capacity) return length;
    size_t cut = capacity;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return cut;
  }

 private:
  // Jumping to the end leaves nothing for later reads, so they fail as well and cannot pick up
  // bytes from a wrong position.
  void fail() {
    ok_ = false;
    p_ = end_;
  }
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};

// Reads the fields after the size field. An error when the entry is cut off or impossible.
Result<void> ReadEntryFields(EntryReader& in, CacheEntry& e) {
  // These four fields are in every entry; present then tells which of the others follow. Absent
  // fields keep the defaults of the entry passed in, so it should be a fresh one.
  e.fileTime = static_cast<int64_t>(in.u64());
  e.present = in.u32();
  e.lastUse = static_cast<int32_t>(in.u32());
  in.text(e.path, kCachePathCapacity);
  const uint32_t p = e.present;
  if (p & kCacheGameName) in.wide(e.gameName, kCacheNameCapacity);
  if (p & kCacheRatio) in.text(e.ratio, kCacheRatioCapacity);
  if (p & kCacheLength) e.length = static_cast<int32_t>(in.u32());
  if (p & kCacheMode) in.text(e.mode, kCacheModeCapacity);
  if (p & kCachePlayerCount) e.playerCount = in.u8();
  if (p & kCacheMapVersion) e.mapVersion = static_cast<int32_t>(in.u32());
  if (p & kCachePatchVersion) e.patchVersion = static_cast<int32_t>(in.u32());
  // Checked before the player count is used, so that a cut-off entry is reported as such.
  if (!in.ok()) return Error("the file ends inside an entry");
  // Without the player count bit there are no rows to read, whatever the per-player bits say;
  // WriteEntry follows the same rule.
  const int n = (p & kCachePlayerCount) ? e.playerCount : 0;
  // rows has a fixed size of 10, so a larger count from the file must stop here, before it is used
  // as an index.
  if (n > kCacheMaxPlayers) return Error("an entry lists more than 10 players");
  auto& rows = e.players;
  // The rows are stored by field, not by player: all names, then all hero numbers, and so on. With
  // 2 players the statistics are 5 values for the first player followed by 5 for the second, 20
  // bytes together.
  if (p & kCacheNames)
    for (int k = 0; k < n; ++k) in.wide(rows[k].name, kCacheNameCapacity);
  if (p & kCacheHeroNumbers)
    for (int k = 0; k < n; ++k) rows[k].heroNumber = in.u8();
  if (p & kCacheStats)
    for (int k = 0; k < n; ++k)
      for (int s = 0; s < 5; ++s) rows[k].stats[s] = static_cast<int16_t>(in.u16());
  if (p & kCacheLeaveTimes)
    for (int k = 0; k < n; ++k) rows[k].leaveTime = static_cast<int32_t>(in.u32());
  if (p & kCacheBuildCosts)
    for (int k = 0; k < n; ++k) rows[k].buildCost = static_cast<int32_t>(in.u32());
  if (p & kCacheHeroLevels)
    for (int k = 0; k < n; ++k) rows[k].heroLevel = in.u8();
  if (p & kCacheLanes)
    for (int k = 0; k < n; ++k) rows[k].lane = in.u8();
  if (p & kCacheTeams)
    for (int k = 0; k < n; ++k) rows[k].team = in.u8();
  if (p & kCacheApm)
    for (int k = 0; k < n; ++k) rows[k].apm = static_cast<int16_t>(in.u16());
  // The winner comes last in the file although its bit is lower than that of the APM; the order of
  // the bits is not the order of the fields.
  if (p & kCacheWinner) e.winner = static_cast<int8_t>(in.u8());
  if (!in.ok()) return Error("the file ends inside an entry");
  return {};
}

// ---- writing

class EntryWriter {
 public:
  // Appends to the caller's vector through a reference, so the vector has to outlive the writer.
  explicit EntryWriter(std::vector<uint8_t>& out) : out_(out) {}
  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out_.insert(out_.end(), b, b + 4);
  }
  void u64(uint64_t v) {
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    out_.insert(out_.end(), b, b + 8);
  }
  void text(const std::string& s) {
    // Only the part before the first NUL is written, since the reader would end the text there and
    // take the rest for the next field. With SIZE_MAX as capacity nothing is cut.
    size_t n = EntryReader::CutUtf8(s.data(), std::strlen(s.c_str()), SIZE_MAX);
    out_.insert(out_.end(), s.data(), s.data() + n);
    out_.push_back(0);
  }
  void wide(const std::u16string& s) {
    // The marker byte tells EntryReader::wide that UTF-16 units follow and not the older 8-bit
    // form. An empty text is therefore three bytes: 1, 0, 0.
    out_.push_back(1);
    for (char16_t c : s) {
      // A 0 unit inside the text would be read back as its end and shift every field after it.
      if (!c) break;
      u16(static_cast<uint16_t>(c));
    }
    u16(0);
  }
  // Overwrites four bytes that are already in the vector; it does not make it longer.
  void patch32(size_t at, uint32_t v) { std::memcpy(out_.data() + at, &v, 4); }
  size_t size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

// Writes one entry with its size in front. The size is not known until the texts are out, so a 0
// holds the place and is patched at the end; it counts its own four bytes, which is how loadBytes
// measures it from the start of the entry.
void WriteEntry(EntryWriter& out, const CacheEntry& e) {
  const size_t start = out.size();
  out.u32(0);
  out.u64(static_cast<uint64_t>(e.fileTime));
  out.u32(e.present);
  out.u32(static_cast<uint32_t>(e.lastUse));
  out.text(e.path);
  const uint32_t p = e.present;
  if (p & kCacheGameName) out.wide(e.gameName);
  if (p & kCacheRatio) out.text(e.ratio);
  if (p & kCacheLength) out.u32(static_cast<uint32_t>(e.length));
  if (p & kCacheMode) out.text(e.mode);
  if (p & kCachePlayerCount) out.u8(e.playerCount);
  if (p & kCacheMapVersion) out.u32(static_cast<uint32_t>(e.mapVersion));
  if (p & kCachePatchVersion) out.u32(static_cast<uint32_t>(e.patchVersion));
  const int n = (p & kCachePlayerCount) ? std::min<int>(e.playerCount, kCacheMaxPlayers) : 0;
  const auto& rows = e.players;
  if (p & kCacheNames)
    for (int k = 0; k < n; ++k) out.wide(rows[k].name);
  if (p & kCacheHeroNumbers)
    for (int k = 0; k < n; ++k) out.u8(rows[k].heroNumber);
  if (p & kCacheStats)
    for (int k = 0; k < n; ++k)
      for (int s = 0; s < 5; ++s) out.u16(static_cast<uint16_t>(rows[k].stats[s]));
  if (p & kCacheLeaveTimes)
    for (int k = 0; k < n; ++k) out.u32(static_cast<uint32_t>(rows[k].leaveTime));
  if (p & kCacheBuildCosts)
    for (int k = 0; k < n; ++k) out.u32(static_cast<uint32_t>(rows[k].buildCost));
  if (p & kCacheHeroLevels)
    for (int k = 0; k < n; ++k) out.u8(rows[k].heroLevel);
  if (p & kCacheLanes)
    for (int k = 0; k < n; ++k) out.u8(rows[k].lane);
  if (p & kCacheTeams)
    for (int k = 0; k < n; ++k) out.u8(rows[k].team);
  if (p & kCacheApm)
    for (int k = 0; k < n; ++k) out.u16(static_cast<uint16_t>(rows[k].apm));
  if (p & kCacheWinner) out.u8(static_cast<uint8_t>(e.winner));
  out.patch32(start, static_cast<uint32_t>(out.size() - start));
}

// Texts of gamecache.extra never hold tabs or line ends.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

// Splits into at most maxFields parts, and the last part takes the rest of the line, tabs
// included. Fewer tabs give fewer parts, so callers check the count before indexing.
std::vector<std::string_view> SplitTabs(std::string_view line, size_t maxFields) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < maxFields) {
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) break;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);
  return fields;
}

// Accepts a text only when the whole of it is a number in range, and leaves out alone otherwise.
// The limit of 20 characters just fits the longest decimal value, -9223372036854775808.
bool ParseInt64(std::string_view s, int64_t& out, int base = 10) {
  if (s.empty() || s.size() > 20) return false;
  std::string text(s);
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would make a
  // good number fail.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, base);
  if (errno || *end) return false;
  out = v;
  return true;
}

// A leading minus is refused by hand because strtoull accepts it and wraps: "-1" would become the
// largest value.
bool ParseUint64(std::string_view s, uint64_t& out, int base = 10) {
  if (s.empty() || s.size() > 20 || s[0] == '-') return false;
  std::string text(s);
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, base);
  if (errno || *end) return false;
  out = v;
  return true;
}

// Asks the system to back a large buffer that is about to be filled with huge pages: a big
// library's cache is tens of megabytes, and faulting them in 4 KB at a time costs as much as
// reading them. Only a hint.
void PreferHugePages(void* data, size_t size) {
  constexpr uintptr_t kHuge = 2 << 20;
  if (size < 4 * kHuge) return;
  // Rounded inwards to whole 2 MB pages, so that memory beside the buffer is not touched: a buffer
  // of 8 MB starting at 3 MB gives the range from 4 MB to 10 MB. Buffers under 8 MB are left
  // alone.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// A whole file's bytes, in a buffer that is not cleared before it is filled: the cache file of a
// big library is tens of megabytes, and clearing them first would cost as much as reading them.
struct FileBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  std::span<const uint8_t> span() const { return {data.get(), size}; }
};

// False with *exists set means the file was opened but a read failed; false with *exists clear
// means it could not be opened. After a failed read, out holds the bytes that came before it.
bool ReadWholeFile(const fs::path& path, FileBytes& out, bool* exists) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  *exists = fd >= 0;
  if (fd < 0) return false;
  struct stat st;
  // The extra byte leaves room for the last read, the one that returns 0. A file of 1000 bytes
  // gets a buffer of 1001; with 1000 the buffer would be full and be doubled just to find the end.
  size_t capacity = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
  // Plain new leaves the bytes uninitialised, whereas make_unique would clear them.
  out.data.reset(new uint8_t[capacity]);
  PreferHugePages(out.data.get(), capacity);
  out.size = 0;
  bool ok = true;
  // Whatever the size said, read to the end (a file may grow, or not report a size).
  while (true) {
    if (out.size == capacity) {
      std::unique_ptr<uint8_t[]> bigger(new uint8_t[capacity * 2]);
      std::memcpy(bigger.get(), out.data.get(), out.size);
      out.data = std::move(bigger);
      capacity *= 2;
    }
    const ssize_t n = ::read(fd, out.data.get() + out.size, capacity - out.size);
    // A signal interrupted the read before any data came, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.size += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

}  // namespace

// ---- entries

long GameCache::find(int64_t fileTime) const {
  // byTime_ holds the first and the last index of each chain; this returns the first, whatever its
  // path.
  auto it = byTime_.find(fileTime);
  return it == byTime_.end() ? -1 : static_cast<long>(it->second.first);
}

// Compares time and path only and does not ask the file system, which is why mergeMissing uses it.
long GameCache::findExact(int64_t fileTime, const std::string& path) const {
  auto it = byTime_.find(fileTime);
  if (it == byTime_.end()) return -1;
  for (long i = static_cast<long>(it->second.first); i >= 0; i = nextSameTime_[static_cast<size_t>(i)])
    if (entries_[static_cast<size_t>(i)].path == path) return i;
  return -1;
}

long GameCache::find(int64_t fileTime, const std::string& path) const {
  auto it = byTime_.find(fileTime);
  if (it == byTime_.end()) return -1;
  // An exact match goes first, so that two existing files with the same time each keep their own
  // entry.
  if (long exact = findExact(fileTime, path); exact >= 0) return exact;
  // An entry whose file is gone: the file was moved or renamed. Each entry's file is asked for
  // once; one seen to exist is passed over from then on.
  if (fileSeen_.size() < entries_.size()) fileSeen_.resize(entries_.size(), 0);
  for (long i = static_cast<long>(it->second.first); i >= 0; i = nextSameTime_[static_cast<size_t>(i)]) {
    const size_t index = static_cast<size_t>(i);
    if (fileSeen_[index]) continue;
    const std::string& own = entries_[index].path;
    std::error_code ec;
    // This entry is taken over by the file at the new path; the caller then writes that path into
    // it. When every candidate's file still exists, the result is -1 and the new file gets an
    // entry of its own.
    if (own.empty() || !fs::exists(own, ec)) return i;
    fileSeen_[index] = 1;
  }
  return -1;
}

// Grows by a fixed step and not by doubling, which bounds the unused space in a large library.
// Growth moves the entries, so references into entries_ do not survive this call; indexes do.
void GameCache::append(CacheEntry entry) {
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kGrowStep);
  entries_.push_back(std::move(entry));
  indexLast();
}

// Must run once after each entry is added, when its fileTime is set, to keep nextSameTime_ as long
// as entries_. If entries 0 and 3 share a time, byTime_ holds {0, 3} for it, nextSameTime_[0] is 3
// and nextSameTime_[3] is -1. The stored last index lets a new one be linked without walking the
// chain.
void GameCache::indexLast() {
  const size_t index = entries_.size() - 1;
  auto [it, inserted] = byTime_.try_emplace(entries_[index].fileTime, index, index);
  if (!inserted) {
    nextSameTime_[it->second.second] = static_cast<long>(index);
    it->second.second = index;
  }
  nextSameTime_.push_back(-1);
}

// The index returned may belong to an entry that still has the old path of a moved file, so
// callers set the path themselves.
size_t GameCache::slotFor(int64_t fileTime, const std::string& path) {
  long found = find(fileTime, path);
  if (found >= 0) return static_cast<size_t>(found);
  CacheEntry entry;
  entry.fileTime = fileTime;
  entry.path = path;
  append(std::move(entry));
  return entries_.size() - 1;
}

// Stores the entry as it stands, lastUse included; unlike lookup and store it does not count as a
// use.
size_t GameCache::put(const CacheEntry& entry) {
  size_t index = slotFor(entry.fileTime, entry.path);
  entries_[index] = entry;
  return index;
}

// A higher lastUse means a later use. The counter is saved in the file header, so the order
// continues across runs.
void GameCache::touch(size_t index) { entries_[index].lastUse = useCounter_++; }

size_t GameCache::lookup(const fs::path& path, uint32_t required, const Filler& fill) {
  const int64_t fileTime = FileModificationTime(path);
  std::string pathText = path.string();
  // Cut in the same way as a path read from the file; otherwise a path over 511 bytes would not
  // match its own entry after a reload.
  pathText.resize(EntryReader::CutUtf8(pathText.data(), pathText.size(), kCachePathCapacity));
  const size_t index = slotFor(fileTime, pathText);
  CacheEntry& e = entries_[index];
  // The test of present matters when required is 0: has(0) is true even for a blank entry, which
  // would then not be filled.
  if (e.present != 0 && e.has(required)) {
    e.path = pathText;
  } else {
    e = CacheEntry();
    e.fileTime = fileTime;
    e.path = pathText;
    // A failed fill may have set some fields, so the entry is made blank again. With present back
    // at 0 the next lookup tries once more.
    if (fill && !fill(path, e)) {
      CacheEntry empty;
      empty.fileTime = fileTime;
      empty.path = e.path;
      e = std::move(empty);
    }
  }
  touch(index);
  return index;
}

// Takes a summary made elsewhere and replaces whatever the entry held. The time and path come from
// the file itself, not from the summary.
size_t GameCache::store(const CacheEntry& summary, const fs::path& path) {
  const int64_t fileTime = FileModificationTime(path);
  std::string pathText = path.string();
  pathText.resize(EntryReader::CutUtf8(pathText.data(), pathText.size(), kCachePathCapacity));
  const size_t index = slotFor(fileTime, pathText);
  CacheEntry& e = entries_[index];
  e = summary;
  e.fileTime = fileTime;
  e.path = std::move(pathText);
  touch(index);
  return index;
}

const UnreadableReplay* GameCache::unreadable(const std::string& path) const {
  auto it = unreadable_.find(path);
  return it == unreadable_.end() ? nullptr : &it->second;
}

void GameCache::markUnreadable(const std::string& path, UnreadableReplay record) {
  // Reason and path each become a field of one tab-separated line in the extra file, so a tab or
  // line end in them would break the line apart.
  record.reason = OneLine(record.reason);
  unreadable_[OneLine(path)] = std::move(record);
}

void GameCache::clearUnreadable(const std::string& path) { unreadable_.erase(path); }

uint64_t GameCache::gameKey(const CacheEntry& entry) const {
  auto it = gameKeys_.find(entry.path);
  // A key counts only for the modification time it was recorded with, so a file rewritten under
  // the same path does not inherit the old key. 0 means no key.
  if (it == gameKeys_.end() || it->second.first != entry.fileTime) return 0;
  return it->second.second;
}

void GameCache::setGameKey(const std::string& path, int64_t fileTime, uint64_t key) {
  gameKeys_[OneLine(path)] = {fileTime, key};
}

// ---- the binary file

GameCacheLoadResult GameCache::loadBytes(std::span<const uint8_t> bytes) {
  GameCacheLoadResult result;
  // Only the entries and their index are reset. The unreadable records, keys and checksums belong
  // to loadExtraText, which loadFiles has run by then, and must stay.
  entries_.clear();
  byTime_.clear();
  nextSameTime_.clear();
  fileSeen_.clear();
  useCounter_ = 0;
  // No bytes at all is a new, empty cache and not damage.
  if (bytes.empty()) return result;
  EntryReader in(bytes.data(), bytes.size());
  int32_t version = static_cast<int32_t>(in.u32());
  uint32_t count = in.u32();
  int32_t counter = static_cast<int32_t>(in.u32());
  if (!in.ok()) {
    result.damaged = true;
    result.problem = "the header is cut off";
    return result;
  }
  // Before 0.90 the version was stored as (major * 100 + minor) * 2 + letter flag.
  if (version < 2340) version = (version / 2) * 26 + (version & 1);
  // Both numberings are on one scale by now: a stored 171 (minor 85 with the letter flag) became
  // 85 * 26 + 1 = 2211, below the 2340 that stands for 0.90.
  if (version < kOldestVersion) {
    result.damaged = true;
    result.problem = "written by a version older than 2.05";
    return result;
  }
  useCounter_ = counter;
  // Never trust the count for the allocation: an entry takes at least 21 bytes.
  const size_t plausible = std::min<size_t>(count, bytes.size() / 21);
  entries_.reserve((plausible + kGrowStep - 1) / kGrowStep * kGrowStep);
  // Given between the reservation and the first entry, while the new memory has not been written
  // to yet.
  PreferHugePages(entries_.data(), entries_.capacity() * sizeof(CacheEntry));
  nextSameTime_.reserve(entries_.capacity());
  byTime_.reserve(plausible);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* start = in.pos();
    // The previous entry left the limit at its own end, where even the next size field would fail
    // to read.
    in.limit(bytes.data() + bytes.size());
    uint32_t size = in.u32();
    if (!in.ok()) {
      result.damaged = true;
      result.problem = "the file ends before entry " + std::to_string(i + 1) + " of " + std::to_string(count);
      break;
    }
    // Every version this loads (2.05 on) gives entry sizes, so that fields a later version
    // appends are skipped.
    if (size < 4 + 8 + 4 + 4 + 1 || size > static_cast<size_t>(bytes.data() + bytes.size() - start)) {
      result.damaged = true;
      result.problem = "entry " + std::to_string(i + 1) + " has an impossible size";
      break;
    }
    const uint8_t* entryEnd = start + size;
    // From here a text or number that runs past the entry's stated size fails, even if the file
    // goes on.
    in.limit(entryEnd);
    // Read in place: the entry is appended first and taken back when it is damaged.
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kGrowStep);
    CacheEntry& e = entries_.emplace_back();
    if (Result<void> read = ReadEntryFields(in, e); !read) {
      entries_.pop_back();
      result.damaged = true;
      result.problem = "entry " + std::to_string(i + 1) + ": " + read.error().message();
      break;
    }
    // Continues from the stated end and not from where the parsing stopped, which skips fields
    // this code does not know.
    in.seek(entryEnd);
    // Only after the entry was read in full: the index needs its fileTime, and a damaged entry has
    // been taken out again by then.
    indexLast();
  }
  // On damage the loop ends but the entries before it stay, and this counts them.
  result.entries = entries_.size();
  return result;
}

// The header is 12 bytes (version, count, use counter) in the order loadBytes reads them. The room
// reserved per entry is an estimate; longer entries only make the vector grow.
std::vector<uint8_t> GameCache::saveBytes() const {
  std::vector<uint8_t> out;
  out.reserve(12 + entries_.size() * 640);
  EntryWriter w(out);
  w.u32(static_cast<uint32_t>(kFileVersion));
  w.u32(static_cast<uint32_t>(entries_.size()));
  w.u32(static_cast<uint32_t>(useCounter_));
  for (const CacheEntry& e : entries_) WriteEntry(w, e);
  return out;
}

// ---- gamecache.extra: "U\tfileTime\tsize\treason\tpath", "K\tfileTime\tkey (hex)\tpath" and
// "C\tsize\tCRC-32 (hex)" of the gamecache file

void GameCache::loadExtraText(std::string_view text) {
  unreadable_.clear();
  gameKeys_.clear();
  checksums_.clear();
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // Lines that are too short, of an unknown kind or malformed are passed over one by one, so a
    // bad line costs only itself.
    if (line.size() < 2 || line[1] != '\t') continue;
    if (line[0] == 'U') {
      // The path is the last field and the reason may be empty, but the path may not. A later line
      // for the same path replaces an earlier one.
      auto f = SplitTabs(line.substr(2), 4);
      UnreadableReplay r;
      int64_t size = 0;
      if (f.size() != 4 || !ParseInt64(f[0], r.fileTime) || !ParseInt64(f[1], size) || size < 0 || f[3].empty())
        continue;
      r.size = static_cast<uint64_t>(size);
      r.reason = std::string(f[2]);
      unreadable_[std::string(f[3])] = std::move(r);
    } else if (line[0] == 'K') {
      auto f = SplitTabs(line.substr(2), 3);
      int64_t fileTime = 0;
      uint64_t key = 0;
      if (f.size() != 3 || !ParseInt64(f[0], fileTime) || !ParseUint64(f[1], key, 16) || f[2].empty()) continue;
      gameKeys_[std::string(f[2])] = {fileTime, key};
    } else if (line[0] == 'C') {
      auto f = SplitTabs(line.substr(2), 2);
      uint64_t size = 0, crc = 0;
      // Several C lines can be present, and the gamecache file may match any one of them.
      if (f.size() == 2 && ParseUint64(f[0], size) && ParseUint64(f[1], crc, 16) && crc <= 0xFFFFFFFFu)
        checksums_.emplace_back(size, static_cast<uint32_t>(crc));
    }
  }
}

// Leaves out the C lines, because they depend on the bytes of the gamecache file; save puts them
// in front.
std::string GameCache::saveExtraText() const {
  std::ostringstream out;
  // Sorted output keeps the file stable between runs.
  std::vector<const std::pair<const std::string, UnreadableReplay>*> u;
  for (const auto& item : unreadable_) u.push_back(&item);
  std::sort(u.begin(), u.end(), [](auto* a, auto* b) { return a->first < b->first; });
  for (auto* item : u)
    out << "U\t" << item->second.fileTime << '\t' << item->second.size << '\t' << item->second.reason << '\t'
        << item->first << '\n';
  std::vector<const std::pair<const std::string, std::pair<int64_t, uint64_t>>*> k;
  for (const auto& item : gameKeys_) k.push_back(&item);
  std::sort(k.begin(), k.end(), [](auto* a, auto* b) { return a->first < b->first; });
  char hex[17];
  for (auto* item : k) {
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(item->second.second));
    out << "K\t" << item->second.first << '\t' << hex << '\t' << item->first << '\n';
  }
  return out.str();
}

namespace {

// Holds an flock on "<file>.lock" while it lives: shared for reading, exclusive for a save. A
// folder where the lock file cannot be made (read-only) goes on without it.
class CacheFileLock {
 public:
  CacheFileLock(const fs::path& file, int operation) {
    fs::path lockFile = file;
    lockFile += ".lock";
    // O_CLOEXEC keeps the descriptor out of started programs, where an inherited copy would hold
    // the lock on after this object is gone. With O_NOFOLLOW a symbolic link in place of the lock
    // file makes the open fail.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) return;
    // Waits until the lock is free, and starts again when a signal interrupts the wait.
    while (::flock(fd_, operation) != 0 && errno == EINTR) {
    }
  }
  ~CacheFileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  CacheFileLock(const CacheFileLock&) = delete;
  CacheFileLock& operator=(const CacheFileLock&) = delete;

 private:
  int fd_ = -1;
};

std::pair<uint64_t, uint32_t> ChecksumOf(std::span<const uint8_t> bytes) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GB a call.
  for (size_t done = 0; done < bytes.size();) {
    // Pieces of 1 GB fit the uInt length zlib takes; the running value is passed on, so the result
    // equals that of one call over all the bytes.
    const size_t n = std::min<size_t>(bytes.size() - done, size_t{1} << 30);
    crc = ::crc32(crc, bytes.data() + done, static_cast<uInt>(n));
    done += n;
  }
  return {bytes.size(), static_cast<uint32_t>(crc)};
}

// Size in decimal and CRC as eight hex digits: 12 bytes with CRC 0xAB give the fields C, 12 and
// 000000ab.
std::string ChecksumLine(std::pair<uint64_t, uint32_t> checksum) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", checksum.second);
  return "C\t" + std::to_string(checksum.first) + "\t" + hex + "\n";
}

}  // namespace

// Device, inode, size and time in nanoseconds together tell one saved file from the next, even
// within the same second. save reads an inode of 0 as "no such file".
GameCache::FileStamp GameCache::stampOf(const fs::path& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return {};
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Takes no lock itself: load holds the shared one and save the exclusive one. Locking here would
// make save wait for itself, since flock treats a second open of the lock file as another holder.
GameCacheLoadResult GameCache::loadFiles(const fs::path& file, bool keepDamaged) {
  // The extra file first: it holds the checksum the gamecache file is checked against.
  fs::path extra = file;
  extra += ".extra";
  FileBytes extraBytes;
  bool extraExists = false;
  if (ReadWholeFile(extra, extraBytes, &extraExists))
    loadExtraText(std::string_view(reinterpret_cast<const char*>(extraBytes.data.get()), extraBytes.size));
  else
    loadExtraText({});
  // Taken before the file is read. If the file were replaced in between, the stamp would be the
  // older one and the next save would notice the difference.
  fileStamp_ = stampOf(file);
  FileBytes bytes;
  bool exists = false;
  GameCacheLoadResult result;
  if (!ReadWholeFile(file, bytes, &exists)) {
    // A missing file ends here too, and counts as an empty cache without damage.
    loadBytes({});
    if (exists) {
      result.damaged = true;
      result.problem = "the file cannot be read";
    }
  } else {
    fileChecksum_ = ChecksumOf(bytes.span());
    // Without any C line, as when there is no extra file, the entries are loaded unchecked.
    if (!checksums_.empty() &&
        std::find(checksums_.begin(), checksums_.end(), fileChecksum_) == checksums_.end()) {
      // Damage that still parses (a changed byte in a text or a figure) would load wrong
      // entries: none are kept.
      loadBytes({});
      result.damaged = true;
      result.problem = "the file does not match the checksum kept in " + extra.filename().string();
    } else {
      result = loadBytes(bytes.span());
    }
  }
  // save passes false for keepDamaged when it reads the file on disk, so the damaged copy is made
  // only on a load.
  if (result.damaged && exists && keepDamaged) result.keptAs = KeepDamagedCopy(file);
  return result;
}

GameCacheLoadResult GameCache::load(const fs::path& file) {
  CacheFileLock lock(file, LOCK_SH);
  RemoveStaleTempFiles(file);
  fs::path extra = file;
  extra += ".extra";
  RemoveStaleTempFiles(extra);
  return loadFiles(file, true);
}

// This cache wins where both have a record: only entries with a new pair of time and path are
// appended, and try_emplace leaves existing keys alone.
void GameCache::mergeMissing(const GameCache& other) {
  for (const CacheEntry& e : other.entries_)
    if (findExact(e.fileTime, e.path) < 0) append(e);
  // Taking the higher counter keeps later uses above every use counted so far on either side.
  useCounter_ = std::max(useCounter_, other.useCounter_);
  for (const auto& [path, record] : other.unreadable_) unreadable_.try_emplace(path, record);
  for (const auto& [path, key] : other.gameKeys_) gameKeys_.try_emplace(path, key);
}

// The lock is held until the return, so comparing, merging and writing both files happen as one
// step for other processes that take the lock.
bool GameCache::save(const fs::path& file) const {
  CacheFileLock lock(file, LOCK_EX);
  const FileStamp onDisk = stampOf(file);
  std::vector<uint8_t> bytes;
  std::string extra;
  std::pair<uint64_t, uint32_t> previous = fileChecksum_;
  bool merged = false;
  // No file on disk, or one with the stamp noted at the last load or save, needs no merge.
  if (onDisk.inode != 0 && !(onDisk == fileStamp_)) {
    // Another process saved since this one loaded: keep what it added.
    GameCache theirs;
    GameCacheLoadResult read = theirs.loadFiles(file, false);
    previous = theirs.fileChecksum_;
    if (!read.damaged && (theirs.count() || !theirs.unreadable_.empty() || !theirs.gameKeys_.empty())) {
      GameCache all(*this);
      all.mergeMissing(theirs);
      bytes = all.saveBytes();
      extra = all.saveExtraText();
      merged = true;
    }
  }
  if (!merged) {
    bytes = saveBytes();
    extra = saveExtraText();
  }
  const std::pair<uint64_t, uint32_t> checksum = ChecksumOf(bytes);
  // The extra file goes first and names both the old and the new gamecache file, so that a save
  // cut off between the two files leaves a pair that still matches.
  std::string sums = ChecksumLine(checksum);
  // If the run ends after the extra file is written, the old gamecache file still matches this
  // second line; once both are written, the first line matches. It is left out when there was no
  // old file or the bytes are the same.
  if (onDisk.inode != 0 && previous != checksum) sums += ChecksumLine(previous);
  extra.insert(0, sums);
  fs::path extraFile = file;
  extraFile += ".extra";
  if (!WriteFileAtomically(extraFile, std::span(reinterpret_cast<const uint8_t*>(extra.data()), extra.size())))
    return false;
  // On failure the stamp and checksum keep their old values.
  if (!WriteFileAtomically(file, bytes)) return false;
  fileStamp_ = stampOf(file);
  fileChecksum_ = checksum;
  return true;
}

}  // namespace vantor
