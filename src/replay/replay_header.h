#pragma once
// The fixed header at the start of a .w3g file, in memory.

#include <cstdint>

namespace vantor {

// "Warcraft III recorded game" followed by 0x1A 0x00; only the 26 text bytes are compared.
inline constexpr char kReplaySignature[] = "Warcraft III recorded game";
inline constexpr int kReplaySignatureLength = 26;

// Product codes as read little-endian from the four bytes "3RAW" / "PX3W" in file order.
inline constexpr uint32_t kProductClassic = 0x57415233;    // 'WAR3'
inline constexpr uint32_t kProductExpansion = 0x57335850;  // 'W3XP'

// Header sizes of the two layouts: 0x40 for header version 0 (patches up to 1.06), 0x44 after.
inline constexpr uint32_t kHeaderSizeV0 = 0x40;
inline constexpr uint32_t kHeaderSizeV1 = 0x44;

// First patch number of the reforged container (different block headers), which is not read.
inline constexpr uint32_t kFirstNewerContainerPatch = 10032;

struct ReplayHeader {
  // The 48 bytes both layouts share.
  char signature[28] = {};
  uint32_t headerSize = 0;        // file offset of the first block
  uint32_t compressedSize = 0;    // stored, never checked
  uint32_t headerVersion = 0;     // 0: old layout, anything else: new layout
  uint32_t decompressedSize = 0;  // stored, never checked
  uint32_t blockCount = 0;
  // The layout-specific tail.
  uint32_t product = 0;       // kProductClassic or kProductExpansion
  uint32_t patchVersion = 0;  // minor patch number (26 for 1.26); 10030+ for 1.30.2 and later
  uint16_t unknown = 0;       // old layout only
  uint16_t build = 0;
  uint16_t flags = 0;
  uint32_t lengthMs = 0;
  uint32_t checksum = 0;  // CRC-32 of the header with this field zero (not verified on reading)
};

}  // namespace vantor
