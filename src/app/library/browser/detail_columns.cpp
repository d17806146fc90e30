/*
 * Defines the folder list's detail columns in one table and makes their texts. File columns format
 * their text when asked; game columns return strings that CachedColumnsOf prepared from a cache
 * entry.
 */
#include "app/library/browser/detail_columns.h"

#include "app/library/cache/cache_entry.h"
#include "core/game_time.h"
#include "core/local_time.h"
#include "core/text.h"

namespace vantor {

namespace {

using File = ReplayFileFacts;
using Game = CachedColumns;

// Date and size sort by number because their text would misorder them: "10 KB" comes before "9
// KB".
const DetailColumn kColumns[] = {
    {"Date saved", 0x1, false, false, [](const File& f, const Game&) { return DateSavedText(f.modified); },
     [](const File& f) { return f.modified; }},
    {"File size", 0x2, true, false, [](const File& f, const Game&) { return FileSizeText(f.size); },
     [](const File& f) { return static_cast<int64_t>(f.size); }},
    {"Game name", 0x4, false, true, [](const File&, const Game& g) { return g.gameName; }, nullptr},
    {"Game ratio", 0x10, false, true, [](const File&, const Game& g) { return g.ratio; }, nullptr},
    {"Game length", 0x20, true, true, [](const File&, const Game& g) { return g.length; }, nullptr},
    {"Game mode", 0x40, true, true, [](const File&, const Game& g) { return g.mode; }, nullptr},
};

}  // namespace

std::span<const DetailColumn> DetailColumns() { return kColumns; }

// With the present table this is 0x4 | 0x10 | 0x20 | 0x40 = 0x74.
int CachedColumnBits() {
  int bits = 0;
  for (const DetailColumn& column : kColumns)
    if (column.fromCache) bits |= column.bit;
  return bits;
}

std::string DateSavedText(int64_t modified) {
  return modified > 0 ? FormatLocalTime(modified, "%d/%m/%Y %H:%M") : std::string();
}

std::string FileSizeText(uint64_t bytes) {
  // Adding 1023 rounds up: 1 byte gives 1 KB, 1025 give 2, and 0 stays 0.
  return FormatText("%llu KB", static_cast<unsigned long long>((bytes + 1023) / 1024));
}

CachedColumns CachedColumnsOf(const CacheEntry& entry) {
  // Without the kCacheLength bit the length is unknown and stays empty.
  return {Utf16ToUtf8(entry.gameName), entry.ratio,
          entry.present & kCacheLength ? FormatGameTime(entry.length, 3) : std::string(), entry.mode};
}

}  // namespace vantor
