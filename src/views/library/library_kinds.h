#pragma once
// What a tree node, a list row or the right pane stands for: the high byte of an item's value.

#include <cstdint>

namespace vantor {

enum BrowserKind : uint32_t {
  kKindSettings = 0x01000000,
  kKindFolder = 0x02000000,
  kKindReplay = 0x03000000,
  kKindUp = 0x04000000,
  kKindSearchResults = 0x10000000,  // right pane only
  kKindPlayerStats = 0x20000000,    // right pane only
  kKindScreenshot = 0x30000000,
  kKindHeroChart = 0x40000000,
};

}  // namespace vantor
