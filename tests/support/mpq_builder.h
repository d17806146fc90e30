#pragma once
// Test support: builds MPQ archives byte by byte with chosen layouts (prefix bytes, user-data
// header, format 1, sector shift) and per-file storage (sectors or single unit, zlib, imploded
// or stored, encryption with or without the key adjustment), to test the reader on forms the
// library's own writer never produces.

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::test {

struct MpqTestFile {
  enum class Method { kZlib, kImplode, kStored, kMaskNone };
  std::string name;
  std::vector<uint8_t> data;
  Method method = Method::kZlib;
  bool encrypted = false;
  bool keyAdjusted = false;
  bool singleUnit = false;
  uint16_t locale = 0;
  bool inListfile = true;
  // The file size written in the block table (0: the data's size): a crafted archive declares
  // more than its data holds.
  uint32_t declaredSize = 0;
  // 16 bytes in the middle of the stored data flipped after packing: the entry is there but
  // cannot be decoded (the data must pack to 40 bytes or more).
  bool damaged = false;
};

struct MpqTestArchive {
  uint16_t sectorShift = 0;  // 512-byte sectors: many sectors for small data
  uint32_t hashEntries = 16;
  size_t prefixBytes = 0;    // junk before the archive (rounded by the caller to 512 steps)
  bool userDataHeader = false;
  uint16_t formatVersion = 0;
  bool writeListfile = true;
  uint32_t headerSizeField = 32;
  bool tablesFirst = false;  // hash and block tables in front of the file data
};

std::vector<uint8_t> BuildMpqArchive(const std::vector<MpqTestFile>& files, const MpqTestArchive& options);

// Deterministic test content of a given size: text-like or noisy.
std::vector<uint8_t> TestBytes(size_t size, uint32_t seed, bool compressible);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data);

}  // namespace vantor::test
