#pragma once
// The checksums of the .w3g container, which the game checks and the reader ignores.

#include <cstdint>
#include <span>
#include <vector>

#include "replay/replay_header.h"

namespace vantor {

// CRC-32 with the reflected polynomial 0xEDB88320 (initial value all ones, final complement).
uint32_t Crc32(std::span<const uint8_t> bytes);
// The low 16 bits of c XOR (c >> 16).
uint16_t Fold(uint32_t c);
// A block's checksum: low half Fold(CRC-32 of the 8-byte block header with the checksum zero),
// high half Fold(CRC-32 of the compressed bytes).
uint32_t BlockChecksum(uint16_t compressedSize, uint16_t decompressedSize, std::span<const uint8_t> compressed);
// The header in file layout of its header version, padded with zeros to its header size (at least
// the layout's own size).
void LayoutHeader(const ReplayHeader& header, std::vector<uint8_t>& out);
// CRC-32 of header bytes in file layout with the checksum field taken as zero.
uint32_t HeaderChecksum(std::span<const uint8_t> headerBytes, uint32_t headerVersion);
// Offset of the checksum field in the file layout of a header version.
inline constexpr size_t HeaderChecksumOffset(uint32_t headerVersion) { return headerVersion == 0 ? 0x3C : 0x40; }

// The header's "compressed size" as the game writes it: the whole container, i.e. the header and
// every block with its 8-byte block header (so the file size when nothing follows the blocks).
inline constexpr uint64_t ContainerSize(uint32_t headerSize, uint64_t blockCount, uint64_t payloadBytes) {
  return headerSize + 8 * blockCount + payloadBytes;
}

// Block size of written replays.
inline constexpr size_t kWriteBlockSize = 8192;

}  // namespace vantor
