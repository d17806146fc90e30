// Opening archives, finding and reading files, streams over archive and disk files.

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "mpq/mpq_codecs.h"
#include "mpq/mpq_internal.h"

namespace vantor {

using namespace mpq;

namespace mpq {

// The tables have no file name, so their keys are hashes of these fixed strings; OpenArchiveInto
// decrypts with them.
uint32_t HashTableKey() { return HashString("(hash table)", kHashFileKey); }
uint32_t BlockTableKey() { return HashString("(block table)", kHashFileKey); }

// Names are only a by-product of lookups, so a slot out of range or an overlong name is silently
// left out, not reported.
void StoreNameAt(MpqArchive* archive, uint32_t slot, std::string_view name) {
  if (!archive->keepNames || slot >= archive->names.size() || name.size() > kMaxNameLength) return;
  // A name already known (from the list file) keeps its spelling; lookups ignore case.
  if (archive->names[slot].empty()) archive->names[slot].assign(name);
}

// Probes linearly from the index hash, wrapping at the table's end: with 1024 slots and a start of
// 1023, slot 0 comes next. The text itself is not compared, just the two name hashes, and the
// locale is ignored, so the first match in probe order wins. Returns the slot or a negative error
// code.
int64_t FindSlot(MpqArchive* archive, std::string_view name) {
  uint32_t n = archive->hashCount();
  if (n == 0) return kMpqFileNotFound;
  uint32_t start = HashString(name, kHashIndex) % n;
  uint32_t a = HashString(name, kHashNameA);
  uint32_t b = HashString(name, kHashNameB);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t s = (start + i) % n;
    const HashEntry& e = archive->hashTable[s];
    // An empty slot ends the probe chain. A deleted one must be stepped over instead, since
    // entries placed after it would otherwise become unreachable.
    if (e.block == kEmptySlot) break;
    if (e.block != kDeletedSlot && e.nameA == a && e.nameB == b) {
      StoreNameAt(archive, s, name);
      return s;
    }
  }
  return kMpqFileNotFound;
}

// The two functions undo each other: base 0x100 with offset 0x20 and size 0x10 gives 0x120 ^ 0x10
// = 0x130, and back, 0x130 ^ 0x10 = 0x120, less 0x20, is 0x100.
uint32_t AdjustKey(uint32_t base, uint32_t offset, uint32_t size) { return (base + offset) ^ size; }
uint32_t UnadjustKey(uint32_t key, uint32_t offset, uint32_t size) { return (key ^ size) - offset; }

// Detection yields the key the data are really encrypted with, so the base key is worked back from
// it. It uses the 32-bit offset of the block table, the same value LoadFileAtSlot adjusts with,
// not the absolute file->offset.
void SetFoundKey(MpqFile* file, uint32_t key) {
  file->fileKey = key;
  file->baseKey = key;
  if (file->flags & kMpqFlagKeyAdjusted)
    file->baseKey = UnadjustKey(key, file->archive->blockTable[file->blockIndex].offset, file->fileSize);
  file->keyKnown = true;
}

// Fills a stream from its table entries; file->archive must be set beforehand. A given key takes
// precedence over the caller's name, and that over a name kept for the slot. A single-unit file is
// read and decoded completely here, while a sectored one gets just its offset table and leaves the
// data to LoadSector. On failure the stream may be partly filled and must not be read from.
int LoadFileAtSlot(MpqFile* file, uint32_t slot, std::string_view name, bool haveName, uint32_t givenBaseKey,
                   bool useGivenKey) {
  MpqArchive* a = file->archive;
  if (slot >= a->hashCount()) return kMpqInvalidParameters;
  const HashEntry& e = a->hashTable[slot];
  // This also turns away empty and deleted slots, whose marker values lie far above a real block
  // count.
  if (e.block >= a->blockCount()) return kMpqReadFailed;
  const BlockEntry& b = a->blockTable[e.block];
  if (!(b.flags & kMpqFlagExists)) return kMpqReadFailed;
  file->slot = slot;
  file->blockIndex = e.block;
  file->flags = b.flags;
  file->fileSize = b.fileSize;
  file->storedSize = b.storedSize;
  file->offset = a->archiveStart + a->blockOffset(e.block);
  if (useGivenKey) {
    file->baseKey = givenBaseKey;
  } else if (haveName) {
    file->baseKey = FileKeyFromName(name);
  } else if (a->keepNames && !a->names[slot].empty()) {
    file->baseKey = FileKeyFromName(a->names[slot]);
  } else {
    file->baseKey = 0;
  }
  file->fileKey = file->baseKey;
  if (file->flags & kMpqFlagKeyAdjusted) file->fileKey = AdjustKey(file->baseKey, b.offset, b.fileSize);
  // A base key of 0 stands for "no name known". An encrypted file is then opened through key
  // detection, here or at the first sector read.
  file->keyKnown = !(file->flags & kMpqFlagEncrypted) || file->baseKey != 0;
  file->position = 0;
  file->bufferSector = -1;
  file->bufferValid = 0;
  file->buffer.clear();
  file->sectorTable.clear();
  file->sectorCount = 0;
  // An empty file needs no data, so its offset is not checked and its sector count stays 0.
  if (file->fileSize == 0) return kMpqOk;
  if (file->offset > a->osFileSize) return kMpqReadFailed;
  uint64_t available = a->osFileSize - file->offset;
  // A small archive can declare a huge file (or hold sectors that inflate to one): every read
  // of it would grow a buffer towards that size.
  if (file->fileSize > a->fileSizeLimit(file->offset)) return kMpqReadFailed;

  // A single unit is one stored run without an offset table; its whole plain content becomes
  // "sector" 0 of the buffer.
  if (file->flags & kMpqFlagSingleUnit) {
    if (file->storedSize > available || file->fileSize > a->plainLimit()) return kMpqReadFailed;
    // The scratch buffer belongs to the archive and is shared by its streams, so its contents last
    // just until the next load.
    std::vector<uint8_t>& stored = a->scratch;
    stored.resize(file->storedSize);
    if (!a->file.readAt(file->offset, stored)) return kMpqReadFailed;
    if (file->flags & kMpqFlagEncrypted) {
      if (!file->keyKnown) {
        auto key = DetectKeyFromData(stored, file->fileSize);
        if (!key) return kMpqNoFileKey;
        SetFoundKey(file, *key);
      }
      DecryptBytes(stored, file->fileKey);
    }
    file->buffer.resize(file->fileSize);
    // Data count as compressed when they are stored in fewer bytes than their plain size.
    // Otherwise they are copied, and storedSize is then at least fileSize, so the copy stays
    // inside the stored bytes.
    if (file->storedSize < file->fileSize) {
      size_t produced = 0;
      // Imploded data without the general compression flag carry no leading method byte, so they
      // go straight to Explode; DecompressMasked would take their first byte for a mask.
      if ((file->flags & kMpqFlagImploded) && !(file->flags & kMpqFlagCompressed)) {
        auto n = Explode(stored, file->buffer);
        if (!n) return kMpqBadCompression;
        produced = *n;
      } else {
        int rc = DecompressMasked(stored, file->buffer, produced);
        if (rc) return rc;
      }
      // A short result is refused, because bufferValid is set to the full size below and the rest
      // of the buffer would be read as content.
      if (produced != file->fileSize) return kMpqReadFailed;
    } else {
      std::memcpy(file->buffer.data(), stored.data(), file->fileSize);
    }
    file->bufferSector = 0;
    file->bufferValid = file->fileSize;
    file->sectorCount = 1;
    return kMpqOk;
  }

  uint32_t ss = a->sectorSize;
  // Rounds up: 10000 bytes in sectors of 4096 give 14095 / 4096 = 3. The sum is made in 64 bits so
  // that a size near 4 GiB does not wrap.
  file->sectorCount = static_cast<uint32_t>((static_cast<uint64_t>(file->fileSize) + ss - 1) / ss);
  if (file->flags & kMpqFlagAnyCompression) {
    // The table holds a start for each sector plus the end of the last one, and one more word with
    // the sector CRC flag: three sectors take 4 words (16 bytes), or 5 words (20 bytes) with the
    // flag.
    uint64_t words = static_cast<uint64_t>(file->sectorCount) + 1 + ((file->flags & kMpqFlagSectorCrc) ? 1 : 0);
    uint64_t bytes = words * 4;
    if (bytes > available) return kMpqReadFailed;
    std::vector<uint8_t> raw(bytes);
    if (!a->file.readAt(file->offset, raw)) return kMpqReadFailed;
    if (file->flags & kMpqFlagEncrypted) {
      if (!file->keyKnown) {
        // The table's own size in bytes is known from the sector count, which makes it the known
        // plain word for the search.
        auto key = DetectKeyFromSectorTable(raw, static_cast<uint32_t>(bytes), ss);
        if (!key) return kMpqNoFileKey;
        SetFoundKey(file, *key);
      }
      // Sector n is encrypted with fileKey + n, so the table in front of sector 0 has the key
      // before that. fileKey has to be settled by now, by name or by detection.
      DecryptBytes(raw, file->fileKey - 1);
    }
    file->sectorTable.resize(words);
    for (size_t i = 0; i < words; ++i) file->sectorTable[i] = LoadU32(&raw[i * 4]);
  }
  return kMpqOk;
}

}  // namespace mpq

uint64_t MpqArchive::plainLimit() const {
  // Twice the size of the archive file, but at least 4 MiB: a 1 MiB archive gets 4 MiB, a 10 MiB
  // one gets 20 MiB.
  return std::max<uint64_t>(uint64_t{4} << 20, osFileSize * 2);
}

uint64_t MpqArchive::fileSizeLimit(uint64_t at) const {
  // An offset at or past the end leaves nothing stored, so the limit is 0. With 1000 bytes left
  // the limit is 1032000 bytes; from 130056 bytes on, the fixed cap of 128 MiB takes over.
  const uint64_t stored = at < osFileSize ? osFileSize - at : 0;
  return std::min(kMaxPlainFileSize, stored * kBestCompressionRatio);
}

// ---- library -------------------------------------------------------------------------------

MpqLibrary::MpqLibrary() = default;
MpqLibrary::~MpqLibrary() {
  // Closing through MpqShutdown, instead of just letting the members go, commits write streams
  // that are still open.
  if (initialized) MpqShutdown(*this);
}

const char* MpqErrorText(int code) {
  // Indexed by the code's negation: kMpqOk, kMpqNotInitialized, ... kMpqCompressFailed.
  static constexpr const char* kTexts[] = {
      "The operation was completed successfully", "The MPQ library was not initialized",
      "File was not found",                       "File is not an MPQ archive",
      "Failed to read archive",                   "Invalid parameters specified",
      "Unknown compression method or invalid data", "End of file reached",
      "Could not generate file encryption seed",  "Failed to write archive",
      "Hash table full",                          "Denied access to file",
      "Archive/file has been opened as readonly", "Failed to compress data",
  };
  static_assert(std::size(kTexts) == -kMpqCompressFailed + 1, "a text for every code");
  if (code > kMpqOk || code < kMpqCompressFailed) return "Unknown error";
  return kTexts[-code];
}

int MpqInit(MpqLibrary& lib) {
  if (lib.initialized) return lib.fail(kMpqNotInitialized);
  lib.initialized = true;
  lib.ok();
  return kMpqOk;
}

// Sets go before archives because their members point to archives. Archives are closed one at a
// time through MpqCloseArchive, so modified write streams are still committed. Handles taken from
// the library are invalid afterwards.
int MpqShutdown(MpqLibrary& lib) {
  if (!lib.initialized) return lib.fail(kMpqNotInitialized);
  while (!lib.sets.empty()) MpqSetFree(lib.sets.back().get());
  while (!lib.archives.empty()) MpqCloseArchive(lib.archives.back().get());
  lib.diskFiles.clear();
  lib.initialized = false;
  lib.ok();
  return kMpqOk;
}

int MpqLastError(const MpqLibrary& lib) { return lib.lastError; }
int MpqLastNonZeroError(const MpqLibrary& lib) { return lib.lastNonZeroError; }
void MpqClearError(MpqLibrary& lib) {
  lib.lastError = 0;
  lib.lastNonZeroError = 0;
}

// ---- opening archives ----------------------------------------------------------------------

namespace mpq {

namespace {

// The archive starts at the first 512-byte boundary holding a header or a user-data header.
bool FindArchiveStart(MpqArchive* a) {
  bool found = false;
  uint8_t sig[16];
  for (uint64_t off = 0; off + 32 <= a->osFileSize; off += 512) {
    if (!a->file.readAt(off, std::span<uint8_t>(sig, 16))) break;
    uint32_t s = LoadU32(sig);
    if (s == kSignature) {
      a->archiveStart = off;
      found = true;
      break;
    }
    if (s == kUserDataSignature) {
      a->archiveStart = off + LoadU32(sig + 8);
      found = true;
      break;
    }
  }
  return found;
}

// The header's fields; the format 1 header's high offsets for archives over 4 GB.
int ReadHeader(MpqArchive* a, uint32_t& hashEntries, uint32_t& blockEntries) {
  uint8_t h[48] = {};
  if (a->archiveStart + 32 > a->osFileSize || !a->file.readAt(a->archiveStart, std::span<uint8_t>(h, 32)) ||
      LoadU32(h) != kSignature)
    return kMpqNotAnArchive;
  a->headerSizeField = LoadU32(h + 4);
  a->archiveSizeField = LoadU32(h + 8);
  a->formatVersion = static_cast<uint16_t>(h[12] | (h[13] << 8));
  a->sectorShift = static_cast<uint16_t>(h[14] | (h[15] << 8));
  a->hashTableOffset = LoadU32(h + 16);
  a->blockTableOffset = LoadU32(h + 20);
  hashEntries = LoadU32(h + 24);
  blockEntries = LoadU32(h + 28);
  a->blockCountInHeader = blockEntries;
  if (a->formatVersion != 0) {
    if (!a->file.readAt(a->archiveStart + 32, std::span<uint8_t>(h + 32, 16))) return kMpqReadFailed;
    a->highBlockTableOffset = LoadU32(h + 32) | (static_cast<uint64_t>(LoadU32(h + 36)) << 32);
    a->hashTableOffset |= static_cast<uint64_t>(h[40] | (h[41] << 8)) << 32;
    a->blockTableOffset |= static_cast<uint64_t>(h[42] | (h[43] << 8)) << 32;
  }
  return kMpqOk;
}

// The hash table: it must lie inside the file (its size drives the lookups).
bool ReadHashTable(MpqArchive* a, uint32_t hashEntries) {
  uint64_t hashAt = a->archiveStart + a->hashTableOffset;
  uint64_t hashBytes = static_cast<uint64_t>(hashEntries) * 16;
  if (hashAt > a->osFileSize || hashBytes > a->osFileSize - hashAt) return false;
  std::vector<uint8_t> raw(hashBytes);
  if (!a->file.readAt(hashAt, raw)) return false;
  DecryptBytes(raw, HashTableKey());
  a->hashTable.resize(hashEntries);
  for (uint32_t i = 0; i < hashEntries; ++i) {
    const uint8_t* p = &raw[i * 16];
    HashEntry& e = a->hashTable[i];
    e.nameA = LoadU32(p);
    e.nameB = LoadU32(p + 4);
    e.locale = static_cast<uint16_t>(p[8] | (p[9] << 8));
    e.platform = static_cast<uint16_t>(p[10] | (p[11] << 8));
    e.block = LoadU32(p + 12);
  }
  return true;
}

// The block table and the high block table: protected maps overstate the block table's size;
// the entries inside the file are read and the rest count as missing.
bool ReadBlockTables(MpqArchive* a, uint32_t blockEntries) {
  uint64_t blockAt = a->archiveStart + a->blockTableOffset;
  uint64_t fitting = blockAt <= a->osFileSize ? (a->osFileSize - blockAt) / 16 : 0;
  uint32_t blocks = static_cast<uint32_t>(std::min<uint64_t>(blockEntries, fitting));
  {
    std::vector<uint8_t> raw(static_cast<size_t>(blocks) * 16);
    if (!a->file.readAt(blockAt, raw)) return false;
    DecryptBytes(raw, BlockTableKey());
    a->blockTable.reserve(blocks + 16);
    a->blockTable.resize(blocks);
    for (uint32_t i = 0; i < blocks; ++i) {
      const uint8_t* p = &raw[i * 16];
      a->blockTable[i] = {LoadU32(p), LoadU32(p + 4), LoadU32(p + 8), LoadU32(p + 12)};
    }
  }
  if (a->hasHighTable()) {
    a->highBlockTable.assign(blocks, 0);
    uint64_t highAt = a->archiveStart + a->highBlockTableOffset;
    uint64_t highBytes = static_cast<uint64_t>(blocks) * 2;
    if (a->highBlockTableOffset != 0 && highAt <= a->osFileSize && highBytes <= a->osFileSize - highAt) {
      std::vector<uint8_t> raw(highBytes);
      if (a->file.readAt(highAt, raw))
        for (uint32_t i = 0; i < blocks; ++i)
          a->highBlockTable[i] = static_cast<uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    }
  }
  return true;
}

// The sector size; an absurd shift falls back to one sector as large as the largest file.
uint32_t SectorSize(const MpqArchive& a) {
  if (a.sectorShift <= 12) return 512u << a.sectorShift;
  uint32_t largest = 0;
  for (const BlockEntry& b : a.blockTable) largest = std::max(largest, b.fileSize);
  uint64_t ss = 0x100000;
  while (ss < largest && ss < a.plainLimit() && ss < 0x80000000u) ss <<= 1;
  return static_cast<uint32_t>(ss);
}

}  // namespace

int OpenArchiveInto(MpqArchive* a, const std::filesystem::path& path, uint32_t flags) {
  uint32_t mode = flags & 3;
  a->path = path;
  a->readOnly = mode == 0;
  a->keepNames = !(flags & kMpqNoNames);
  if (!a->file.open(path, a->readOnly ? OsFile::Mode::kRead : OsFile::Mode::kReadWrite))
    return a->readOnly ? kMpqFileNotFound : kMpqAccessDenied;
  a->osFileSize = a->file.size();

  if (!FindArchiveStart(a)) return kMpqNotAnArchive;
  uint32_t hashEntries = 0, blockEntries = 0;
  if (int read = ReadHeader(a, hashEntries, blockEntries); read != kMpqOk) return read;

  if (!ReadHashTable(a, hashEntries)) return kMpqReadFailed;
  if (!ReadBlockTables(a, blockEntries)) return kMpqReadFailed;

  a->sectorSize = SectorSize(*a);

  if (a->keepNames) {
    a->names.assign(hashEntries, std::string());
    ReadListfile(a);
    FindSlot(a, "(listfile)");
    FindSlot(a, "(attributes)");
    FindSlot(a, "(signature)");
  }
  return kMpqOk;
}

int ReadListfile(MpqArchive* a) {
  int64_t slot = FindSlot(a, "(listfile)");
  if (slot < 0) return static_cast<int>(slot);
  // This stream lives on the stack and is not added to archive->files, so it must not be passed to
  // MpqCloseFile. MpqReadAll reports through lib, so the archive's lib pointer has to be set
  // before this call.
  MpqFile file;
  file.lib = a->lib;
  file.archive = a;
  int rc = LoadFileAtSlot(&file, static_cast<uint32_t>(slot), "(listfile)", true, 0, false);
  if (rc) return rc;
  std::vector<uint8_t> text;
  if (!MpqReadAll(&file, text)) return a->lib->lastError ? a->lib->lastError : kMpqReadFailed;
  // Every slot holding a file is indexed by its two name hashes, so that each line of the list
  // file names all its slots (every locale) with one lookup, however full the table is.
  std::unordered_multimap<uint64_t, uint32_t> slots;
  for (uint32_t s = 0; s < a->hashCount(); ++s) {
    const HashEntry& e = a->hashTable[s];
    if (e.block != kEmptySlot && e.block != kDeletedSlot)
      slots.emplace((static_cast<uint64_t>(e.nameA) << 32) | e.nameB, s);
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    if (end > start && end - start <= kMaxNameLength) {
      std::string_view name(reinterpret_cast<const char*>(&text[start]), end - start);
      // The key is built like those of the map above, hash A in the upper half and hash B in the
      // lower.
      uint64_t key = (static_cast<uint64_t>(HashString(name, kHashNameA)) << 32) | HashString(name, kHashNameB);
      auto [from, to] = slots.equal_range(key);
      // This overwrites a name already stored, unlike StoreNameAt, so the spelling of the list
      // file wins over that of an earlier lookup.
      for (auto it = from; it != to; ++it) a->names[it->second].assign(name);
    }
    // Skips one line-end character. With "\r\n" the next round sees an empty line at the '\n',
    // which the length test above passes over.
    start = end + 1;
  }
  return kMpqOk;
}

}  // namespace mpq

MpqArchive* MpqOpenArchive(MpqLibrary& lib, const std::filesystem::path& path, uint32_t flags) {
  if (!lib.initialized) return lib.fail(kMpqNotInitialized), nullptr;
  uint32_t mode = flags & 3;
  if (mode == 3 || path.empty()) return lib.fail(kMpqInvalidParameters), nullptr;
  std::error_code ec;
  bool exists = std::filesystem::exists(path, ec);
  // Open-or-create makes a missing file just when no option bits accompany the mode; with any
  // option set, a missing file is reported as not found.
  if (mode == kMpqCreateAlways || (mode == kMpqOpenOrCreate && !exists && flags == kMpqOpenOrCreate)) {
    int rc = CreateNewArchiveFile(path);
    if (rc) return lib.fail(rc), nullptr;
    // The new file now exists, so the mode is switched to one that opens it for writing, with the
    // option bits kept.
    flags = (flags & ~3u) | kMpqOpenOrCreate;
  } else if (!exists) {
    return lib.fail(kMpqFileNotFound), nullptr;
  }
  auto archive = std::make_unique<MpqArchive>();
  archive->lib = &lib;
  int rc = OpenArchiveInto(archive.get(), path, flags);
  if (rc) return lib.fail(rc), nullptr;
  // The archive joins the library, which owns it, after everything has succeeded; until then a
  // failed open is cleaned up by the unique_ptr. The returned pointer stays valid until
  // MpqCloseArchive or MpqShutdown.
  lib.archives.push_back(std::move(archive));
  lib.ok();
  return lib.archives.back().get();
}

int MpqCloseArchive(MpqArchive* archive) {
  if (!archive) return kMpqInvalidParameters;
  // The reference is taken now because the archive is destroyed before the result is reported.
  MpqLibrary& lib = *archive->lib;
  int result = kMpqOk;
  // MpqCloseFile removes the stream from this list even when its commit fails, so the loop ends.
  // The first error is kept and the other streams are still closed.
  while (!archive->files.empty()) {
    int rc = MpqCloseFile(archive->files.front().get());
    if (rc && !result) result = rc;
  }
  // Sets hold plain pointers, owned or not, so the archive has to leave them before it is
  // destroyed.
  for (auto& set : lib.sets)
    std::erase_if(set->members, [&](const MpqArchiveSet::Member& m) { return m.archive == archive; });
  lib.archives.remove_if([&](const std::unique_ptr<MpqArchive>& p) { return p.get() == archive; });
  return result ? lib.fail(result) : (lib.ok(), kMpqOk);
}

// The result is a hash slot for MpqOpenFileBySlot or MpqEntryDetails; a negative value is an error
// code, so test the sign before narrowing it.
int64_t MpqFindFile(MpqArchive* archive, std::string_view name) {
  if (!archive || name.empty()) return kMpqInvalidParameters;
  int64_t slot = FindSlot(archive, name);
  if (slot < 0) return archive->fail(static_cast<int>(slot));
  archive->lib->ok();
  return slot;
}

// ---- files ---------------------------------------------------------------------------------

namespace {

MpqFile* OpenForRead(MpqArchive* archive, uint32_t slot, std::string_view name, bool haveName) {
  auto file = std::make_unique<MpqFile>();
  file->lib = archive->lib;
  file->archive = archive;
  file->mode = kMpqRead;
  // The stream is loaded before it joins the archive's list, so a failed open leaves no handle
  // behind.
  int rc = LoadFileAtSlot(file.get(), slot, name, haveName, 0, false);
  if (rc) return archive->fail(rc), nullptr;
  archive->files.push_back(std::move(file));
  archive->lib->ok();
  return archive->files.back().get();
}

// Loads sector n of a read stream into its buffer.
int LoadSector(MpqFile* file, uint32_t n) {
  // The buffer serves as a one-sector cache: reading a sector in small pieces decodes it once.
  if (file->bufferSector == static_cast<int64_t>(n)) return kMpqOk;
  MpqArchive* a = file->archive;
  if (file->flags & kMpqFlagSingleUnit) return kMpqReadFailed;  // loaded at open
  if (n >= file->sectorCount) return kMpqEndOfFile;
  uint32_t ss = a->sectorSize;
  uint64_t sectorStart = static_cast<uint64_t>(n) * ss;
  // The last sector is usually shorter: a file of 10000 bytes in sectors of 4096 has 10000 - 8192
  // = 1808 bytes in sector 2.
  uint32_t plainLen = static_cast<uint32_t>(std::min<uint64_t>(ss, file->fileSize - sectorStart));
  bool compressed = file->flags & kMpqFlagAnyCompression;
  uint64_t start, end;
  if (compressed) {
    if (n + 1 >= file->sectorTable.size()) return kMpqReadFailed;
    // Table entries are relative to the start of the file's data, and a sector ends where the next
    // one starts. Entries that run backwards are refused, as the length would wrap.
    start = file->sectorTable[n];
    end = file->sectorTable[n + 1];
    if (end < start) return kMpqReadFailed;
  } else {
    start = sectorStart;
    end = start + plainLen;
  }
  uint64_t len = end - start;
  if (file->offset + end > a->osFileSize || len > a->plainLimit()) return kMpqReadFailed;
  if (file->flags & kMpqFlagEncrypted && !file->keyKnown) {
    // Uncompressed encrypted file without a known name: find the key from sector 0's data.
    uint8_t head[12];
    size_t headLen = std::min<size_t>(12, file->fileSize);
    // Sector 0 is read even if a later sector is wanted: the known plain words stand at the file's
    // start, and the key found there is the one without a sector number added.
    if (!a->file.readAt(file->offset, std::span<uint8_t>(head, headLen))) return kMpqReadFailed;
    auto key = DetectKeyFromData(std::span<const uint8_t>(head, headLen), file->fileSize);
    if (!key) return kMpqNoFileKey;
    SetFoundKey(file, *key);
  }
  std::vector<uint8_t>& stored = a->scratch;
  stored.resize(len);
  if (!a->file.readAt(file->offset + start, stored)) return kMpqReadFailed;
  // The sector number is added to the key, so equal sectors are stored differently and one cannot
  // be decrypted under another's number.
  if (file->flags & kMpqFlagEncrypted) DecryptBytes(stored, file->fileKey + n);
  // The buffer is marked empty before it is overwritten. If decoding fails below, a later read
  // will not take the damaged contents for the sector held before.
  file->bufferSector = -1;
  file->buffer.resize(plainLen);
  // A sector stored at its full plain length was not compressed, even in a compressed file, and
  // has no method byte.
  if (len == plainLen) {
    if (plainLen) std::memcpy(file->buffer.data(), stored.data(), plainLen);
  } else if ((file->flags & kMpqFlagImploded) && !(file->flags & kMpqFlagCompressed)) {
    auto produced = Explode(stored, file->buffer);
    if (!produced) return kMpqBadCompression;
    if (*produced != plainLen) return kMpqReadFailed;
  } else if (compressed) {
    size_t produced = 0;
    int rc = DecompressMasked(stored, file->buffer, produced);
    if (rc) return rc;
    if (produced != plainLen) return kMpqReadFailed;
  } else {
    return kMpqReadFailed;
  }
  file->bufferSector = n;
  file->bufferValid = plainLen;
  return kMpqOk;
}

// A write stream is measured by dataSize, since its buffer may be larger than the valid content.
uint64_t StreamSize(const MpqFile* file) {
  if (file->isDisk()) return file->disk.size();
  if (file->isWrite()) return file->dataSize;
  return file->fileSize;
}

}  // namespace

MpqFile* MpqOpenFile(MpqArchive* archive, std::string_view name, int mode) {
  if (!archive) return nullptr;
  if (mode != kMpqRead) {
    return OpenFileForWrite(archive, name, mode);
  }
  if (name.empty()) return archive->fail(kMpqInvalidParameters), nullptr;
  int64_t slot = FindSlot(archive, name);
  if (slot < 0) return archive->fail(static_cast<int>(slot)), nullptr;
  return OpenForRead(archive, static_cast<uint32_t>(slot), name, true);
}

// Without a name from the caller, the key of an encrypted file comes from the name kept for the
// slot or from detection. For uncompressed sectored data the detection waits, so a missing key
// shows up at the first read, not here.
MpqFile* MpqOpenFileBySlot(MpqArchive* archive, uint32_t slot) {
  if (!archive) return nullptr;
  if (slot >= archive->hashCount()) return archive->fail(kMpqInvalidParameters), nullptr;
  return OpenForRead(archive, slot, {}, false);
}

MpqFile* MpqOpenDiskFile(MpqLibrary& lib, const std::filesystem::path& path, int mode) {
  auto file = std::make_unique<MpqFile>();
  file->lib = &lib;
  file->mode = mode;
  OsFile::Mode m = mode == kMpqRead ? OsFile::Mode::kRead : mode == kMpqWriteNew ? OsFile::Mode::kCreate : OsFile::Mode::kReadWrite;
  // The mode is tested before the open, so an unknown value, which the line above maps to
  // read-write, does not touch the disk.
  if ((mode != kMpqRead && mode != kMpqWriteNew && mode != kMpqWriteModify) || !file->disk.open(path, m))
    return lib.fail(kMpqFileNotFound), nullptr;
  lib.diskFiles.push_back(std::move(file));
  lib.ok();
  return lib.diskFiles.back().get();
}

namespace mpq {
// Destroys the stream, as the list owns it; the pointer is dead afterwards and unsaved changes are
// dropped.
void CloseFileNoCommit(MpqFile* file) {
  if (file->isDisk()) {
    file->lib->diskFiles.remove_if([&](const std::unique_ptr<MpqFile>& p) { return p.get() == file; });
  } else {
    file->archive->files.remove_if([&](const std::unique_ptr<MpqFile>& p) { return p.get() == file; });
  }
}
}  // namespace mpq

int MpqCloseFile(MpqFile* file) {
  if (!file) return kMpqInvalidParameters;
  // The library pointer is saved because the stream is gone by the time the result is reported.
  MpqLibrary* lib = file->lib;
  int rc = kMpqOk;
  // Content of a write stream reaches the archive here, and only if it was modified. The handle is
  // closed even when the commit fails, so the caller cannot retry with it.
  if (!file->isDisk() && file->isWrite() && file->modified) rc = CommitFile(file);
  CloseFileNoCommit(file);
  if (rc) return lib->fail(rc);
  lib->ok();
  return kMpqOk;
}

// Returns the bytes delivered and moves the position by as many. A count below the request sets an
// error: end of file, or the cause of a failed sector load.
size_t MpqRead(MpqFile* file, std::span<uint8_t> out) {
  if (!file) return 0;
  MpqLibrary* lib = file->lib;
  size_t done = 0;
  if (file->isDisk()) {
    done = file->disk.readSome(file->position, out);
    file->position += done;
  } else if (file->isWrite()) {
    if (file->position < file->dataSize) {
      done = std::min<size_t>(out.size(), file->dataSize - file->position);
      if (done) std::memcpy(out.data(), file->buffer.data() + file->position, done);
      file->position += done;
    }
  } else {
    while (done < out.size() && file->position < file->fileSize) {
      uint32_t sector;
      size_t within;
      if (file->flags & kMpqFlagSingleUnit) {
        sector = 0;
        // The whole file was decoded at open, so the position is the index into the buffer.
        within = file->position;
      } else {
        sector = static_cast<uint32_t>(file->position / file->archive->sectorSize);
        within = file->position % file->archive->sectorSize;
        int rc = LoadSector(file, sector);
        // Bytes from earlier sectors stay delivered, and the sector's own error is kept instead of
        // being replaced by end of file.
        if (rc) {
          lib->fail(rc);
          return done;
        }
      }
      // Keeps the subtraction below from wrapping when the buffer holds less than the position
      // needs.
      if (within >= file->bufferValid) {
        lib->fail(kMpqReadFailed);
        return done;
      }
      // Copies up to the end of the sector: 200 bytes from position 4000 with sectors of 4096 come
      // as 96 and then 104.
      size_t n = std::min(out.size() - done, file->bufferValid - within);
      std::memcpy(out.data() + done, file->buffer.data() + within, n);
      done += n;
      file->position += n;
    }
  }
  if (done < out.size()) lib->fail(kMpqEndOfFile);
  else lib->ok();
  return done;
}

// Returns 0 to 255, or a negative error code. The unsigned byte keeps a data byte of 0xFF apart
// from an error.
int MpqReadChar(MpqFile* file) {
  if (!file) return kMpqInvalidParameters;
  uint8_t c;
  if (MpqRead(file, std::span<uint8_t>(&c, 1)) != 1) return file->lib->lastError ? file->lib->lastError : kMpqEndOfFile;
  return c;
}

// The line end stays in the result, but "\r\n" is consumed whole and returned as just "\r". A line
// longer than the limit is split, and its rest comes with the next call.
std::optional<std::string> MpqReadLine(MpqFile* file, size_t max) {
  if (!file) return std::nullopt;
  if (max == 0) return file->lib->fail(kMpqInvalidParameters), std::nullopt;
  std::string line;
  // The limit counts a terminator, as with a C buffer: a max of 256 gives at most 255 characters.
  while (line.size() + 1 < max) {
    int c = MpqReadChar(file);
    if (c < 0) {
      // End of file after some characters completes a last line without a line end. With nothing
      // read it yields nullopt, as does any other error, and the characters already read are lost.
      if (c == kMpqEndOfFile && !line.empty()) break;
      return std::nullopt;
    }
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
    if (c == '\r') {
      uint64_t after = file->position;
      int next = MpqReadChar(file);
      // A lone '\r' ends the line too, so the character read ahead is given back by seeking to
      // just after the '\r'.
      if (next != '\n') MpqSeek(file, static_cast<int64_t>(after), 0);
      break;
    }
  }
  // Clears the end-of-file error that reading ahead, or the last line, may have left.
  file->lib->ok();
  return line;
}

// The target is clamped to the stream: with a size of 100, origin 2 and offset -10 give 90, and
// offset 10 gives 100. So a seek cannot open a gap past the end. An unknown origin leaves the
// position alone.
uint64_t MpqSeek(MpqFile* file, int64_t offset, int origin) {
  if (!file) return 0;
  uint64_t size = StreamSize(file);
  int64_t base;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = static_cast<int64_t>(file->position); break;
    case 2: base = static_cast<int64_t>(size); break;
    default: file->lib->fail(kMpqInvalidParameters); return file->position;
  }
  int64_t target = base + offset;
  if (target < 0) target = 0;
  if (static_cast<uint64_t>(target) > size) target = static_cast<int64_t>(size);
  file->position = static_cast<uint64_t>(target);
  file->lib->ok();
  return file->position;
}

uint64_t MpqTell(MpqFile* file) { return file ? file->position : 0; }

// A disk stream answers kind 2, its size, and nothing else. For archive files the flags and size
// come from the stream, the rest from the tables, where a missing entry reads as 0. Kind 5 is
// relative to the archive start, unlike file->offset.
int64_t MpqFileInfo(MpqFile* file, int kind) {
  if (!file) return -1;
  if (file->isDisk()) {
    if (kind == 2) return static_cast<int64_t>(file->disk.size());
    file->lib->fail(kMpqInvalidParameters);
    return -1;
  }
  MpqArchive* a = file->archive;
  const HashEntry* e = file->slot < a->hashCount() ? &a->hashTable[file->slot] : nullptr;
  const BlockEntry* b = file->blockIndex < a->blockCount() ? &a->blockTable[file->blockIndex] : nullptr;
  switch (kind) {
    case 0: return file->flags;
    case 1: return b ? b->storedSize : 0;
    case 2: return static_cast<int64_t>(file->isWrite() ? file->dataSize : file->fileSize);
    case 3: return e ? e->locale : 0;
    case 4: return e ? e->platform : 0;
    case 5: return b ? static_cast<int64_t>(a->blockOffset(file->blockIndex)) : 0;
    default: file->lib->fail(kMpqInvalidParameters); return -1;
  }
}

// Reads from the current position to the end, not from the start. On failure it returns false, but
// out keeps the bytes decoded so far.
bool MpqReadAll(MpqFile* file, std::vector<uint8_t>& out) {
  if (!file) return false;
  out.clear();
  uint64_t size = StreamSize(file);
  uint64_t pos = file->position;
  uint64_t want = pos < size ? size - pos : 0;
  // The buffer grows with the data actually decoded, so a corrupt size in a table cannot
  // make it allocate more than the archive can deliver.
  uint64_t limit = file->archive ? file->archive->plainLimit() : want;
  out.reserve(static_cast<size_t>(std::min(want, limit)));
  // Reads from an archive go by the sector, with at least 4096 bytes a step so that tiny sectors
  // do not cause many small resizes; other streams use 1 MiB.
  const size_t chunk = file->archive && !file->isWrite() ? std::max<size_t>(file->archive->sectorSize, 4096) : 1 << 20;
  while (out.size() < want) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(chunk, want - out.size()));
    size_t at = out.size();
    out.resize(at + n);
    size_t got = MpqRead(file, std::span<uint8_t>(out.data() + at, n));
    if (got != n) {
      // Cuts off the zero bytes added by the resize that no data arrived for.
      out.resize(at + got);
      return false;
    }
  }
  file->lib->ok();
  return true;
}

// ---- listing -------------------------------------------------------------------------------

uint32_t MpqHashTableSize(const MpqArchive* archive) { return archive ? archive->hashCount() : 0; }

// Comparing with the block count rules out both marker values and entries that point past the
// blocks actually read. The exists flag is not tested, so opening such a slot can still fail.
bool MpqEntryInUse(const MpqArchive* archive, uint32_t slot) {
  return archive && slot < archive->hashCount() && archive->hashTable[slot].block < archive->blockCount();
}

// A slot in use may have no name: names come from the list file and from successful lookups.
std::optional<std::string> MpqEntryName(const MpqArchive* archive, uint32_t slot) {
  if (!archive || !archive->keepNames || slot >= archive->names.size() || archive->names[slot].empty()) return std::nullopt;
  return archive->names[slot];
}

std::optional<MpqEntryInfo> MpqEntryDetails(const MpqArchive* archive, uint32_t slot) {
  // This check also makes the block index below valid and covers a null archive.
  if (!MpqEntryInUse(archive, slot)) return std::nullopt;
  const HashEntry& e = archive->hashTable[slot];
  const BlockEntry& b = archive->blockTable[e.block];
  MpqEntryInfo info;
  info.slot = slot;
  info.blockIndex = e.block;
  // Relative to the archive start; add archiveStart for a position in the disk file.
  info.offset = archive->blockOffset(e.block);
  info.storedSize = b.storedSize;
  info.fileSize = b.fileSize;
  info.flags = b.flags;
  info.locale = e.locale;
  info.platform = e.platform;
  return info;
}

MpqArchiveInfo MpqGetArchiveInfo(const MpqArchive* a) {
  MpqArchiveInfo info;
  if (!a) return info;
  info.archiveStart = a->archiveStart;
  info.headerSizeField = a->headerSizeField;
  info.archiveSizeField = a->archiveSizeField;
  info.formatVersion = a->formatVersion;
  info.sectorShift = a->sectorShift;
  info.sectorSize = a->sectorSize;
  info.hashTableOffset = a->hashTableOffset;
  info.blockTableOffset = a->blockTableOffset;
  info.highBlockTableOffset = a->highBlockTableOffset;
  info.hashTableEntries = a->hashCount();
  // The number of entries read, which is below the header's figure in the next field when the
  // header overstates the table.
  info.blockTableEntries = a->blockCount();
  info.blockTableEntriesInHeader = a->blockCountInHeader;
  info.fileSize = a->osFileSize;
  info.readOnly = a->readOnly;
  info.namesKept = a->keepNames;
  return info;
}

}  // namespace vantor
