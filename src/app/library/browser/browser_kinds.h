#pragma once
// What a node of the library tree, a row of the folder list or the main window's right pane
// stands for. The kind is the high byte of an item's value, so the low bits stay free.

#include <cstdint>

namespace vantor {

enum BrowserKind : uint32_t {
  kKindSettings = 0x01000000,
  kKindFolder = 0x02000000,  // a folder, the library root, or a date group of the date tree
  kKindReplay = 0x03000000,
  kKindUp = 0x04000000,             // the list's "[Up One Level]" row
  kKindSearchResults = 0x10000000,  // right pane only
  kKindPlayerStats = 0x20000000,    // right pane only
  kKindScreenshot = 0x30000000,
  kKindHeroChart = 0x40000000,
};

}  // namespace vantor
