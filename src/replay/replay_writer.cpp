// Writing a .w3g: the header with its CRC-32 and the data in 8192-byte zlib blocks, each with the
// checksum the game expects.

#include "replay/replay_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "core/byte_writer.h"
#include "replay/replay.h"

namespace vantor {

// Starts from zlib's own initial value, so an empty span gives 0. The running value is passed back
// in, which is also what lets HeaderChecksum join several pieces into one CRC.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GB per call; replays never come near.
  return static_cast<uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Both halves of the CRC take part in the 16 bits that remain: 0x12345678 gives 0x5678 XOR 0x1234
// = 0x444C.
uint16_t Fold(uint32_t c) { return static_cast<uint16_t>((c ^ (c >> 16)) & 0xFFFF); }

uint32_t BlockChecksum(uint16_t compressedSize, uint16_t decompressedSize, std::span<const uint8_t> compressed) {
  // The bytes must match the block header that writeReplay puts in the file, low byte first, so
  // 8192 (0x2000) goes in as 00 20. The last four bytes stand for the checksum field itself, which
  // cannot be known yet.
  uint8_t head[8] = {static_cast<uint8_t>(compressedSize), static_cast<uint8_t>(compressedSize >> 8),
                     static_cast<uint8_t>(decompressedSize), static_cast<uint8_t>(decompressedSize >> 8), 0, 0, 0, 0};
  uint32_t low = Fold(Crc32(head));
  uint32_t high = Fold(Crc32(compressed));
  return low | (high << 16);
}

void LayoutHeader(const ReplayHeader& h, std::vector<uint8_t>& out) {
  out.clear();
  ByteWriter w(out);
  if (h.signature[0]) {
    w.bytes(h.signature, sizeof h.signature);
  } else {
    w.bytes(kReplaySignature, kReplaySignatureLength);
    w.u8(0x1A);
    w.u8(0x00);
  }
  w.u32(h.headerSize);
  w.u32(h.compressedSize);
  w.u32(h.headerVersion);
  w.u32(h.decompressedSize);
  w.u32(h.blockCount);
  // The two layouts differ by four bytes, because version 0 stores the patch version in 16 bits
  // and has no product field. This shift is why HeaderChecksumOffset gives 0x3C for version 0 and
  // 0x40 otherwise, so a change of field order or width here must be matched there.
  if (h.headerVersion == 0) {
    w.u16(h.unknown);
    w.u16(static_cast<uint16_t>(h.patchVersion));
    w.u16(h.build);
    w.u16(h.flags);
    w.u32(h.lengthMs);
    w.u32(h.checksum);
  } else {
    w.u32(h.product);
    w.u32(h.patchVersion);
    w.u16(h.build);
    w.u16(h.flags);
    w.u32(h.lengthMs);
    w.u32(h.checksum);
  }
  // Pads only upwards: a headerSize below the layout's own size cuts nothing off, and the result
  // is then longer than headerSize.
  if (out.size() < h.headerSize) out.resize(h.headerSize, 0);
}

uint32_t HeaderChecksum(std::span<const uint8_t> bytes, uint32_t headerVersion) {
  size_t at = HeaderChecksumOffset(headerVersion);
  // Bytes too short to hold the checksum field are summed as they stand.
  if (bytes.size() < at + 4) return Crc32(bytes);
  uLong crc = crc32(0L, Z_NULL, 0);
  static const uint8_t zero[4] = {0, 0, 0, 0};
  // Three chained calls give the same CRC as one pass over a copy with the field cleared, and the
  // caller's bytes stay unchanged.
  crc = crc32(crc, bytes.data(), static_cast<uInt>(at));
  crc = crc32(crc, zero, 4);
  crc = crc32(crc, bytes.data() + at + 4, static_cast<uInt>(bytes.size() - at - 4));
  return static_cast<uint32_t>(crc);
}

// Builds the container in out and brings the size, count, length and checksum fields of the member
// header up to date on the way. On false, out holds an incomplete container and some of those
// fields have already changed.
bool Replay::writeReplay(std::vector<uint8_t>& out) {
  out.clear();
  const uint32_t layoutSize = header.headerVersion == 0 ? kHeaderSizeV0 : kHeaderSizeV1;
  // Raised before out is sized, so that the header laid out at the end has exactly headerSize
  // bytes and its copy to the front cannot run into the first block.
  if (header.headerSize < layoutSize) header.headerSize = layoutSize;
  // Rounds up: 8193 bytes need 2 blocks, and empty data needs none.
  const size_t blocks = (data.length + kWriteBlockSize - 1) / kWriteBlockSize;
  header.decompressedSize = static_cast<uint32_t>(data.length);
  header.blockCount = static_cast<uint32_t>(blocks);
  header.lengthMs = static_cast<uint32_t>(endTime);
  header.checksum = 0;
  uint64_t payload = 0;
  // Reserves the header's place; its contents depend on the compressed sizes, known only after the
  // loop.
  out.resize(header.headerSize, 0);

  std::vector<uint8_t> compressed(compressBound(kWriteBlockSize));
  uint8_t block[kWriteBlockSize];
  for (size_t b = 0; b < blocks; ++b) {
    size_t at = b * kWriteBlockSize;
    size_t n = data.length - at < kWriteBlockSize ? data.length - at : kWriteBlockSize;
    std::memcpy(block, data.bytes.get() + at, n);
    std::memset(block + n, 0, kWriteBlockSize - n);  // the last block is padded with zeros
    uLongf size = static_cast<uLongf>(compressed.size());
    if (compress2(compressed.data(), &size, block, kWriteBlockSize, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    if (size > 0x7FFF) return false;  // the block header holds a signed 16-bit size
    ByteWriter w(out);
    uint16_t compressedSize = static_cast<uint16_t>(size);
    w.u16(compressedSize);
    // The padding is compressed too, so even the last block states the full 8192 bytes. For 10000
    // bytes of data the second block holds 1808 real bytes and 6384 zeros, and only
    // header.decompressedSize tells the true length.
    w.u16(static_cast<uint16_t>(kWriteBlockSize));
    w.u32(BlockChecksum(compressedSize, kWriteBlockSize, std::span<const uint8_t>(compressed.data(), size)));
    w.bytes(compressed.data(), size);
    payload += size;
  }
  header.compressedSize = static_cast<uint32_t>(ContainerSize(header.headerSize, blocks, payload));

  std::vector<uint8_t> head;
  LayoutHeader(header, head);
  // The checksum covers the header with its own field at zero, so the header is laid out once to
  // be summed and again to carry the result. The other fields must be final by now.
  header.checksum = Crc32(head);
  LayoutHeader(header, head);
  std::memcpy(out.data(), head.data(), head.size());
  return true;
}

bool Replay::writeReplay(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  // The container is complete in memory before the file is opened, because opening with "wb"
  // empties an existing file.
  if (!writeReplay(bytes)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts because buffered bytes may fail to reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace vantor
