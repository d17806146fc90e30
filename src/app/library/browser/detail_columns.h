#pragma once
// The detail columns of the folder list: their titles, their bits in the setting "selColumns",
// and the text of each for a replay, from the file itself ("Date saved", "File size") or from
// its cached summary (the game columns).

#include <cstdint>
#include <span>
#include <string>

#include "app/library/browser/replay_library.h"

namespace vantor {

struct CacheEntry;

struct DetailColumn {
  const char* title;
  int bit;  // in "selColumns"
  bool rightAligned;
  bool fromCache;  // a game column: shown once the replay's summary is in the game cache
  std::string (*text)(const ReplayFileFacts& file, const CachedColumns& game);
  // The value the column sorts by when it is not its text; nullptr: by text.
  int64_t (*sortValue)(const ReplayFileFacts& file);
};
std::span<const DetailColumn> DetailColumns();
// The bits whose columns come from the game cache.
int CachedColumnBits();

// "%d/%m/%Y %H:%M" in local time; empty for a file whose time could not be read.
std::string DateSavedText(int64_t modified);
// Whole kilobytes, rounded up: "%d KB".
std::string FileSizeText(uint64_t bytes);
// The game columns of a cached summary.
CachedColumns CachedColumnsOf(const CacheEntry& entry);

}  // namespace vantor
