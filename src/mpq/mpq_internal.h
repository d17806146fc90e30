#pragma once
// The inside of the MPQ library's handles, shared by its source files.

#include <memory>
#include <string>
#include <vector>

#include "mpq/mpq.h"
#include "mpq/mpq_crypt.h"
#include "mpq/os_file.h"

namespace vantor {

namespace mpq {

inline constexpr uint32_t kSignature = 0x1A51504D;          // "MPQ\x1A"
inline constexpr uint32_t kUserDataSignature = 0x1B51504D;  // "MPQ\x1B"
inline constexpr uint32_t kEmptySlot = 0xFFFFFFFF;
inline constexpr uint32_t kDeletedSlot = 0xFFFFFFFE;
inline constexpr uint32_t kNewArchiveSectorSize = 131072;
inline constexpr uint32_t kNewArchiveHashEntries = 1024;
inline constexpr size_t kMaxNameLength = 255;
// No codec of an archive packs data better than zlib's deflate, whose best is about 1032:1
// (PKWARE implode does worse); the plain size of a file cannot pass its stored bytes times this.
inline constexpr uint64_t kBestCompressionRatio = 1032;
// Nothing Warcraft III or a map keeps in an archive comes near this; a file declaring more is
// refused, however much the archive could hold.
inline constexpr uint64_t kMaxPlainFileSize = uint64_t{128} << 20;

struct HashEntry {
  uint32_t nameA = kEmptySlot;
  uint32_t nameB = kEmptySlot;
  uint16_t locale = 0xFFFF;
  uint16_t platform = 0xFFFF;
  uint32_t block = kEmptySlot;
};

struct BlockEntry {
  uint32_t offset = 0;
  uint32_t storedSize = 0;
  uint32_t fileSize = 0;
  uint32_t flags = 0;
};

uint32_t HashTableKey();
uint32_t BlockTableKey();

}  // namespace mpq

class MpqFile {
 public:
  MpqLibrary* lib = nullptr;
  MpqArchive* archive = nullptr;  // null for a disk stream
  mpq::OsFile disk;               // disk streams only
  int mode = kMpqRead;

  uint32_t slot = 0;
  uint32_t blockIndex = 0;
  uint32_t flags = 0;
  uint64_t offset = 0;  // absolute, in the archive file
  uint32_t fileSize = 0;
  uint32_t storedSize = 0;
  uint32_t sectorCount = 0;
  std::vector<uint32_t> sectorTable;
  uint32_t baseKey = 0;
  uint32_t fileKey = 0;
  bool keyKnown = true;

  uint64_t position = 0;
  int64_t bufferSector = -1;  // sector held in buffer (single unit: 0 = whole file)
  std::vector<uint8_t> buffer;
  size_t bufferValid = 0;

  // Write streams: buffer holds the whole content, dataSize bytes of it valid.
  size_t dataSize = 0;
  bool modified = false;

  bool isDisk() const { return archive == nullptr; }
  bool isWrite() const { return mode != kMpqRead; }
};

class MpqArchive {
 public:
  MpqLibrary* lib = nullptr;
  mpq::OsFile file;
  std::filesystem::path path;
  bool readOnly = true;
  bool keepNames = true;

  uint64_t archiveStart = 0;
  uint32_t sectorSize = 0;
  // Header fields.
  uint32_t headerSizeField = 32;
  uint32_t archiveSizeField = 0;
  uint16_t formatVersion = 0;
  uint16_t sectorShift = 0;
  uint64_t hashTableOffset = 0;  // relative to the archive start
  uint64_t blockTableOffset = 0;
  uint64_t highBlockTableOffset = 0;
  uint32_t blockCountInHeader = 0;

  std::vector<mpq::HashEntry> hashTable;
  std::vector<mpq::BlockEntry> blockTable;  // capacity kept at count + 16 for writing
  std::vector<uint16_t> highBlockTable;     // format version 1 only
  std::vector<std::string> names;           // one per hash slot when names are kept
  std::vector<uint8_t> scratch;
  uint64_t osFileSize = 0;

  std::list<std::unique_ptr<MpqFile>> files;

  uint32_t hashCount() const { return static_cast<uint32_t>(hashTable.size()); }
  uint32_t blockCount() const { return static_cast<uint32_t>(blockTable.size()); }
  bool hasHighTable() const { return formatVersion != 0; }
  uint64_t blockOffset(uint32_t block) const {
    uint64_t off = blockTable[block].offset;
    if (hasHighTable() && block < highBlockTable.size()) off |= static_cast<uint64_t>(highBlockTable[block]) << 32;
    return off;
  }
  // The largest plain size the library allocates for one file or sector of this archive:
  // corrupt sizes beyond it are refused.
  uint64_t plainLimit() const;
  // The largest plain size a file whose stored data starts at the absolute offset `at` can have:
  // what the rest of the archive can hold at the best compression ratio, and never more than
  // kMaxPlainFileSize.
  uint64_t fileSizeLimit(uint64_t at) const;

  int fail(int code) { return lib->fail(code); }
};

class MpqArchiveSet {
 public:
  MpqLibrary* lib = nullptr;
  std::string prefix;
  struct Member {
    MpqArchive* archive;
    bool owned;
  };
  std::vector<Member> members;
};

namespace mpq {

// Shared steps of reading and writing.
int64_t FindSlot(MpqArchive* archive, std::string_view name);
int LoadFileAtSlot(MpqFile* file, uint32_t slot, std::string_view name, bool haveName, uint32_t baseKeyIfNoName,
                   bool useGivenKey);
int WriteHeaderAndTables(MpqArchive* archive);
std::vector<uint8_t> EncodeHashTable(const MpqArchive* archive);
std::vector<uint8_t> EncodeBlockTable(const MpqArchive* archive);
std::vector<uint8_t> EncodeHeader(const MpqArchive* archive);
int CommitFile(MpqFile* file);
int ReadListfile(MpqArchive* archive);
void StoreNameAt(MpqArchive* archive, uint32_t slot, std::string_view name);
int OpenArchiveInto(MpqArchive* archive, const std::filesystem::path& path, uint32_t flags);
int CreateNewArchiveFile(const std::filesystem::path& path);
void CloseFileNoCommit(MpqFile* file);
MpqFile* OpenFileForWrite(MpqArchive* archive, std::string_view name, int mode);
void SetFoundKey(MpqFile* file, uint32_t key);
uint32_t AdjustKey(uint32_t base, uint32_t offset, uint32_t size);
uint32_t UnadjustKey(uint32_t key, uint32_t offset, uint32_t size);

}  // namespace mpq
}  // namespace vantor
