// Writing archives: creating them, writing files (held in memory until the commit), deleting,
// the list file and growing the hash table.
//
// Layout kept by the writer: header, file data, then hash table, block table and (format 1) the
// high block table behind all data. A commit appends the file where the tables began and moves
// the tables behind it.

#include <algorithm>
#include <cstring>

#include "mpq/mpq_codecs.h"
#include "mpq/mpq_internal.h"

namespace vantor {

using namespace mpq;

namespace mpq {

// Serialises the in-memory fields low byte first. The table offsets count from the start of the
// archive, not of the disk file; WriteHeaderAndTables adds archiveStart when it writes. Bytes that
// no statement sets stay zero from the vector's fill.
std::vector<uint8_t> EncodeHeader(const MpqArchive* a) {
  size_t size = a->hasHighTable() ? 48 : 32;
  std::vector<uint8_t> h(size, 0);
  StoreU32(&h[0], kSignature);
  StoreU32(&h[4], static_cast<uint32_t>(size));
  StoreU32(&h[8], a->archiveSizeField);
  h[12] = static_cast<uint8_t>(a->formatVersion);
  h[13] = static_cast<uint8_t>(a->formatVersion >> 8);
  h[14] = static_cast<uint8_t>(a->sectorShift);
  h[15] = static_cast<uint8_t>(a->sectorShift >> 8);
  // Only the low 32 bits of each table offset fit in these fields. The 48-byte header adds 16 more
  // bits for each further down, so with a high table the offsets can reach 48 bits.
  StoreU32(&h[16], static_cast<uint32_t>(a->hashTableOffset));
  StoreU32(&h[20], static_cast<uint32_t>(a->blockTableOffset));
  StoreU32(&h[24], a->hashCount());
  StoreU32(&h[28], a->blockCount());
  if (a->hasHighTable()) {
    StoreU32(&h[32], static_cast<uint32_t>(a->highBlockTableOffset));
    StoreU32(&h[36], static_cast<uint32_t>(a->highBlockTableOffset >> 32));
    uint16_t hashHi = static_cast<uint16_t>(a->hashTableOffset >> 32);
    uint16_t blockHi = static_cast<uint16_t>(a->blockTableOffset >> 32);
    h[40] = static_cast<uint8_t>(hashHi);
    h[41] = static_cast<uint8_t>(hashHi >> 8);
    h[42] = static_cast<uint8_t>(blockHi);
    h[43] = static_cast<uint8_t>(blockHi >> 8);
  }
  return h;
}

// Packs each entry into 16 bytes and encrypts the finished copy as one run, so a->hashTable itself
// stays plain and searchable.
std::vector<uint8_t> EncodeHashTable(const MpqArchive* a) {
  std::vector<uint8_t> out(static_cast<size_t>(a->hashCount()) * 16);
  for (uint32_t i = 0; i < a->hashCount(); ++i) {
    const HashEntry& e = a->hashTable[i];
    uint8_t* p = &out[i * 16];
    StoreU32(p, e.nameA);
    StoreU32(p + 4, e.nameB);
    p[8] = static_cast<uint8_t>(e.locale);
    p[9] = static_cast<uint8_t>(e.locale >> 8);
    p[10] = static_cast<uint8_t>(e.platform);
    p[11] = static_cast<uint8_t>(e.platform >> 8);
    StoreU32(p + 12, e.block);
  }
  EncryptBytes(out, HashTableKey());
  return out;
}

// Works like EncodeHashTable with its own key. Only the low 32 bits of a file's offset are here;
// bits 32 to 47 go to the high block table.
std::vector<uint8_t> EncodeBlockTable(const MpqArchive* a) {
  std::vector<uint8_t> out(static_cast<size_t>(a->blockCount()) * 16);
  for (uint32_t i = 0; i < a->blockCount(); ++i) {
    const BlockEntry& b = a->blockTable[i];
    uint8_t* p = &out[i * 16];
    StoreU32(p, b.offset);
    StoreU32(p + 4, b.storedSize);
    StoreU32(p + 8, b.fileSize);
    StoreU32(p + 12, b.flags);
  }
  EncryptBytes(out, BlockTableKey());
  return out;
}

// Writes header and tables at the offsets now held in the archive, so callers must settle those
// offsets first. After a failed write the remaining ones are skipped. The recorded file size is
// refreshed at the end because DataPosition uses it to tell real entries from those pointing
// outside the file.
int WriteHeaderAndTables(MpqArchive* a) {
  bool ok = a->file.writeAt(a->archiveStart, EncodeHeader(a));
  ok = ok && a->file.writeAt(a->archiveStart + a->hashTableOffset, EncodeHashTable(a));
  ok = ok && a->file.writeAt(a->archiveStart + a->blockTableOffset, EncodeBlockTable(a));
  if (ok && a->hasHighTable()) {
    // The high table holds 16 bits per block, low byte first, and unlike the other two tables it
    // is written unencrypted.
    std::vector<uint8_t> high(a->highBlockTable.size() * 2);
    for (size_t i = 0; i < a->highBlockTable.size(); ++i) {
      high[2 * i] = static_cast<uint8_t>(a->highBlockTable[i]);
      high[2 * i + 1] = static_cast<uint8_t>(a->highBlockTable[i] >> 8);
    }
    ok = a->file.writeAt(a->archiveStart + a->highBlockTableOffset, high);
  }
  a->blockCountInHeader = a->blockCount();
  a->osFileSize = a->file.size();
  return ok ? kMpqOk : kMpqWriteFailed;
}

// Builds a throwaway archive object just to reuse the encoders. There are no blocks yet, so the
// block table is empty and its offset is simply the end of the hash table. The fixed 32 relies on
// a default MpqArchive having no high table.
int CreateNewArchiveFile(const std::filesystem::path& path) {
  OsFile f;
  if (!f.open(path, OsFile::Mode::kCreate)) return kMpqAccessDenied;
  MpqLibrary scratchLib;
  MpqArchive a;
  a.lib = &scratchLib;
  a.archiveSizeField = 32 + 16 * kNewArchiveHashEntries;
  a.sectorShift = 0;
  // Counts how often 512 must be doubled to reach the sector size: 4096 gives s = 8, 4, 2 and so a
  // shift of 3.
  for (uint32_t s = kNewArchiveSectorSize >> 9; s >= 2; s >>= 1) ++a.sectorShift;
  a.hashTableOffset = 32;
  a.blockTableOffset = 32 + 16 * kNewArchiveHashEntries;
  a.hashTable.assign(kNewArchiveHashEntries, HashEntry{});
  if (!f.writeAt(0, EncodeHeader(&a)) || !f.writeAt(32, EncodeHashTable(&a))) return kMpqWriteFailed;
  return kMpqOk;
}

// Where new file data goes: where the tables begin, and never before the end of a live file
// (an archive made by another tool may keep data behind its tables).
static uint64_t DataPosition(const MpqArchive* a, bool& tablesAtFront) {
  uint64_t p = std::min(a->hashTableOffset, a->blockTableOffset);
  // A zero offset means no high table has been placed; taking it into the minimum would pull the
  // position down to the header.
  if (a->hasHighTable() && a->highBlockTableOffset) p = std::min(p, a->highBlockTableOffset);
  uint64_t dataEnd = a->hasHighTable() ? 48 : 32;
  for (uint32_t i = 0; i < a->blockCount(); ++i) {
    const BlockEntry& b = a->blockTable[i];
    uint64_t end = a->blockOffset(i) + b.storedSize;
    // Entries pointing outside the file (protected maps) are no data to protect.
    if ((b.flags & kMpqFlagExists) && a->archiveStart + end <= a->osFileSize) dataEnd = std::max(dataEnd, end);
  }
  // With tables at 1000 and the last live file ending at 900, the result is 1000 and the flag is
  // false. If a live file ends at 5000, the result is 5000 and the flag tells the caller to lay
  // the tables out anew.
  tablesAtFront = dataEnd > p;
  return std::max(p, dataEnd);
}

// The writer grows its tables in place and appends data where they begin, which is safe only
// when they lie behind all file data; an archive made by another tool may keep data behind its
// tables, and then the tables move to the end of the data first.
static void EnsureTablesBehindData(MpqArchive* a) {
  bool relayout = false;
  uint64_t p = DataPosition(a, relayout);
  if (!relayout) return;
  // Changes only the offsets in memory, putting the tables one after another from the end of the
  // data. The disk follows with the next WriteHeaderAndTables.
  a->hashTableOffset = p;
  a->blockTableOffset = p + 16ull * a->hashCount();
  if (a->hasHighTable()) a->highBlockTableOffset = a->blockTableOffset + 16ull * a->blockCount();
}

// Compresses the buffered content into one image, writes it where the tables began, then writes
// the tables behind it. A replaced file's old bytes are not reused: the new copy goes behind them
// and the block entry is pointed at it.
int CommitFile(MpqFile* file) {
  if (!file->isWrite()) return kMpqReadOnly;
  MpqArchive* a = file->archive;
  if (file->blockIndex >= a->blockCount()) return kMpqReadFailed;
  bool relayout = false;
  // Must run before the block entry is changed below, since it reads the old offset and size of
  // this file along with the others.
  uint64_t p = DataPosition(a, relayout);
  uint32_t size = static_cast<uint32_t>(file->dataSize);
  uint32_t key = file->baseKey;
  // An adjusted key depends on the position and size of the data, so it can be worked out only
  // once both are settled, and again at each commit.
  if (file->flags & kMpqFlagKeyAdjusted) key = AdjustKey(file->baseKey, static_cast<uint32_t>(p), size);
  BlockEntry saved = a->blockTable[file->blockIndex];
  uint16_t savedHigh = a->hasHighTable() ? a->highBlockTable[file->blockIndex] : 0;
  BlockEntry& b = a->blockTable[file->blockIndex];
  // Clears bits 8 to 15 and 24 to 26 of the opened entry and sets bits 9 and 31, so each commit
  // describes the same storage form however the old copy was stored. The encryption choice is read
  // from the result below.
  b.flags = (file->flags & 0xF8FF00FFu) | 0x80000200u;
  b.fileSize = size;
  b.storedSize = 0;
  b.offset = static_cast<uint32_t>(p);
  if (a->hasHighTable()) a->highBlockTable[file->blockIndex] = static_cast<uint16_t>(p >> 32);

  uint32_t ss = a->sectorSize;
  // Rounds up in 64 bits so that a size near 4 GiB does not wrap. An empty file gives n = 0 and is
  // stored as a single table entry.
  uint32_t n = static_cast<uint32_t>((static_cast<uint64_t>(size) + ss - 1) / ss);
  std::vector<uint32_t> table(n + 1);
  // The sector offset table leads the image and has one entry more than there are sectors, the
  // last marking the end. For 10000 bytes in 4096-byte sectors, n is 3 and table[0] is 16; sectors
  // stored as 1000, 900 and 500 bytes give 1016, 1916 and 2416.
  table[0] = 4 * (n + 1);
  std::vector<uint8_t> image(table[0]);
  std::vector<uint8_t> stored;
  bool encrypted = b.flags & kMpqFlagEncrypted;
  for (uint32_t i = 0; i < n; ++i) {
    size_t begin = static_cast<size_t>(i) * ss;
    size_t end = std::min<size_t>(begin + ss, size);
    CompressSector(std::span<const uint8_t>(file->buffer.data() + begin, end - begin), stored);
    // Each sector has its own key, the file key plus its index, and the offset table uses the key
    // one below, so a sector can be decrypted without the ones before it.
    if (encrypted) EncryptBytes(stored, key + i);
    image.insert(image.end(), stored.begin(), stored.end());
    table[i + 1] = table[i] + static_cast<uint32_t>(stored.size());
  }
  // Taken before the table is encrypted in place, after which table[n] no longer holds the size.
  uint32_t storedSize = table[n];
  if (encrypted) EncryptWords(table, key - 1);
  // The room at the front of the image was reserved earlier because the offsets are known only
  // after every sector is compressed.
  for (uint32_t i = 0; i <= n; ++i) StoreU32(&image[i * 4], table[i]);
  if (!a->file.writeAt(a->archiveStart + p, image)) {
    // Keep the other files readable: the old entry and the tables at their old places.
    a->blockTable[file->blockIndex] = saved;
    if (a->hasHighTable()) a->highBlockTable[file->blockIndex] = savedHigh;
    WriteHeaderAndTables(a);
    return kMpqWriteFailed;
  }
  b.storedSize = storedSize;
  if (relayout) {
    a->hashTableOffset = p + storedSize;
    a->blockTableOffset = a->hashTableOffset + 16ull * a->hashCount();
    a->highBlockTableOffset = a->hasHighTable() ? a->blockTableOffset + 16ull * a->blockCount() : 0;
  } else {
    // Moving all tables by the same amount keeps their order and spacing. The data began at the
    // lowest of them, so none can overlap it: tables at 1000 and 1160 with 2416 stored bytes move
    // to 3416 and 3576.
    a->hashTableOffset += storedSize;
    a->blockTableOffset += storedSize;
    if (a->hasHighTable()) a->highBlockTableOffset += storedSize;
  }
  int rc = WriteHeaderAndTables(a);
  if (rc) return rc;
  // The open file keeps an offset from the start of the disk file, while the block entry's offset
  // counts from the archive start.
  file->offset = a->archiveStart + p;
  file->fileKey = key;
  file->storedSize = storedSize;
  file->fileSize = size;
  file->flags = b.flags;
  // Cleared only here, so a commit that returned early leaves the file marked as modified.
  file->modified = false;
  return kMpqOk;
}

// A slot holds a file when its block index is in range. Without kept names every such file counts
// as unnamed, and the names list is then not indexed at all.
static bool HasUnnamedFile(const MpqArchive* a) {
  for (uint32_t i = 0; i < a->hashCount(); ++i)
    if (a->hashTable[i].block < a->blockCount() && (!a->keepNames || a->names[i].empty())) return true;
  return false;
}

// Finds or makes the slot for a name and returns a stream whose content stays in memory until
// CommitFile. A new name gets an empty block entry on disk at once; an existing file's stored copy
// stays in place until the commit.
MpqFile* OpenFileForWrite(MpqArchive* a, std::string_view name, int mode) {
  if (mode != kMpqWriteNew && mode != kMpqWriteModify) return a->fail(kMpqInvalidParameters), nullptr;
  if (a->readOnly) return a->fail(kMpqReadOnly), nullptr;
  if (name.empty() || name.size() > kMaxNameLength) return a->fail(kMpqInvalidParameters), nullptr;
  // A new block entry lengthens the block table where it stands, which would overwrite any file
  // data lying behind it.
  EnsureTablesBehindData(a);
  uint32_t nameA = HashString(name, kHashNameA);
  uint32_t nameB = HashString(name, kHashNameB);
  int64_t slot = -1;
  bool existing = false;
  bool grew = false;
  // Probes from the name's home slot. A deleted slot is only remembered, since the name may still
  // sit further along; it is taken when a full lap finds neither the name nor an empty slot. With
  // no slot at all the table grows, 16 entries becoming 32, and the search restarts because
  // entries may have moved.
  for (;;) {
    uint32_t n = a->hashCount();
    int64_t firstDeleted = -1;
    if (n) {
      uint32_t start = HashString(name, kHashIndex) % n;
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t s = (start + i) % n;
        const HashEntry& e = a->hashTable[s];
        if (e.block == kEmptySlot) {
          slot = s;
          break;
        }
        if (e.block == kDeletedSlot) {
          if (firstDeleted < 0) firstDeleted = s;
          continue;
        }
        if (e.block < a->blockCount() && e.nameA == nameA && e.nameB == nameB) {
          slot = s;
          existing = true;
          break;
        }
      }
    }
    if (slot >= 0) break;
    if (firstDeleted >= 0) {
      slot = firstDeleted;
      break;
    }
    int rc = MpqGrowHashTable(a, n + 1);
    if (rc) return a->fail(rc), nullptr;
    grew = true;
  }
  (void)grew;

  auto file = std::make_unique<MpqFile>();
  file->lib = a->lib;
  file->archive = a;
  file->mode = mode;
  file->slot = static_cast<uint32_t>(slot);
  // Taken after the loop because growing replaces the whole table, which would leave an earlier
  // reference dangling.
  HashEntry& e = a->hashTable[slot];
  if (existing) {
    file->blockIndex = e.block;
    const BlockEntry& b = a->blockTable[e.block];
    file->flags = b.flags;
    // Modifying starts from the old content, read in full through a temporary reader. Replacing
    // skips this and starts with nothing.
    if (mode == kMpqWriteModify && (b.flags & kMpqFlagExists)) {
      MpqFile reader;
      reader.lib = a->lib;
      reader.archive = a;
      int rc = LoadFileAtSlot(&reader, file->slot, name, true, 0, false);
      std::vector<uint8_t> content;
      if (!rc && !MpqReadAll(&reader, content)) rc = a->lib->lastError ? a->lib->lastError : kMpqReadFailed;
      if (rc) return a->fail(rc), nullptr;
      file->dataSize = content.size();
      file->buffer = std::move(content);
      // Rounds the buffer up to whole 4096-byte steps, so 5000 bytes get 8192; dataSize keeps the
      // true length.
      file->buffer.resize((file->dataSize + 4095) / 4096 * 4096);
    }
    StoreNameAt(a, file->slot, name);
  } else {
    e.nameA = nameA;
    e.nameB = nameB;
    e.locale = 0;
    e.platform = 0;
    if (a->blockTable.size() == a->blockTable.capacity()) a->blockTable.reserve(a->blockTable.size() + 16);
    uint32_t index = a->blockCount();
    a->blockTable.push_back(BlockEntry{0, 0, 0, 0x80010200u});
    if (a->hasHighTable()) a->highBlockTable.push_back(0);
    e.block = index;
    StoreNameAt(a, file->slot, name);
    // The block table has just grown by one 16-byte entry, so a table lying behind it has to move
    // by that much.
    if (a->hashTableOffset > a->blockTableOffset) a->hashTableOffset += 16;
    if (a->hasHighTable() && a->highBlockTableOffset > a->blockTableOffset) a->highBlockTableOffset += 16;
    file->blockIndex = index;
    file->flags = 0x80010200u;
    int rc = WriteHeaderAndTables(a);
    if (rc) return a->fail(rc), nullptr;
  }
  if (file->buffer.empty()) file->buffer.resize(4096);
  // "Create or replace": closing the stream stores what was written, even nothing.
  if (mode == kMpqWriteNew) file->modified = true;
  file->baseKey = FileKeyFromName(name);
  file->fileKey = file->baseKey;
  a->files.push_back(std::move(file));
  // The archive owns the stream through a unique_ptr, so the returned pointer stays valid when the
  // list of open files grows.
  a->lib->ok();
  return a->files.back().get();
}

}  // namespace mpq

// Writes straight through for a disk file and into the buffer for an archive file. Zero is
// returned for errors and also for an empty write that succeeds, so the library's last error tells
// the two apart.
size_t MpqWrite(MpqFile* file, std::span<const uint8_t> bytes) {
  if (!file) return 0;
  if (bytes.data() == nullptr && !bytes.empty()) return file->lib->fail(kMpqInvalidParameters), 0;
  if (!file->isWrite()) return file->lib->fail(kMpqReadOnly), 0;
  if (file->isDisk()) {
    if (!file->disk.writeAt(file->position, bytes)) return file->lib->fail(kMpqWriteFailed), 0;
    file->position += bytes.size();
    file->lib->ok();
    return bytes.size();
  }
  uint64_t end = file->position + bytes.size();
  // The block entry stores the file size in 32 bits, so longer content is refused before the
  // buffer is touched.
  if (end > 0xFFFFFFFFull) return file->lib->fail(kMpqInvalidParameters), 0;
  if (end > file->buffer.size()) file->buffer.resize((end + 4095) / 4096 * 4096);
  if (!bytes.empty()) std::memcpy(file->buffer.data() + file->position, bytes.data(), bytes.size());
  file->position = end;
  // Writing over earlier bytes must not shorten the file, so the length only ever rises here.
  file->dataSize = std::max<size_t>(file->dataSize, end);
  if (!bytes.empty()) file->modified = true;
  file->lib->ok();
  return bytes.size();
}

int MpqWriteChar(MpqFile* file, uint8_t byte) {
  if (!file) return kMpqInvalidParameters;
  if (MpqWrite(file, std::span<const uint8_t>(&byte, 1)) != 1) return file->lib->lastError;
  return kMpqOk;
}

size_t MpqWriteText(MpqFile* file, std::string_view text) {
  return MpqWrite(file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Removes a file from the tables only; its data bytes stay in the archive. The name is looked up
// before the read-only check, so a missing name reports as not found even in a read-only archive.
int MpqDeleteFile(MpqArchive* a, std::string_view name) {
  if (!a || name.empty()) return kMpqInvalidParameters;
  int64_t slot = FindSlot(a, name);
  if (slot < 0) return a->fail(kMpqFileNotFound);
  if (a->readOnly) return a->fail(kMpqReadOnly);
  HashEntry& e = a->hashTable[slot];
  if (e.block >= a->blockCount() || !(a->blockTable[e.block].flags & kMpqFlagExists)) return a->fail(kMpqReadFailed);
  // The entry is blanked rather than erased, because erasing would shift the block indexes that
  // other hash entries hold. With its flags cleared, DataPosition no longer counts its data as
  // live.
  a->blockTable[e.block] = BlockEntry{};
  if (a->hasHighTable()) a->highBlockTable[e.block] = 0;
  // Marked deleted, not empty: an empty slot ends a search, and names placed further along the
  // same probe path would be lost.
  e = HashEntry{kEmptySlot, kEmptySlot, 0xFFFF, 0xFFFF, kDeletedSlot};
  if (a->keepNames) a->names[slot].clear();
  int rc = WriteHeaderAndTables(a);
  if (rc) return a->fail(rc);
  // Without kept names the rewritten list would come out empty, so the stored one is left alone.
  if (a->keepNames) {
    rc = MpqWriteListfile(a);
    if (rc) return a->fail(rc);
  }
  a->lib->ok();
  return kMpqOk;
}

int MpqWriteListfile(MpqArchive* a) {
  if (!a) return kMpqInvalidParameters;
  if (a->readOnly) return a->fail(kMpqReadOnly);
  // Opened before the names are gathered, because adding the list file's own entry can grow the
  // hash table and move names to other slots.
  MpqFile* file = MpqOpenFile(a, "(listfile)", kMpqWriteNew);
  if (!file) {
    a->lib->ok();
    return kMpqOk;
  }
  std::string text;
  for (uint32_t i = 0; i < a->hashCount(); ++i) {
    if (!a->keepNames || a->names[i].empty()) continue;
    text += a->names[i];
    text += "\r\n";
  }
  MpqWriteText(file, text);
  // Closing is what commits the text, so write errors surface here.
  int rc = MpqCloseFile(file);
  if (rc) return a->fail(rc);
  a->lib->ok();
  return kMpqOk;
}

// Rounds the request up to a power of two, moves named entries to the slots their hashes give in
// the larger table, and shifts the tables behind it. A request no larger than the present table
// succeeds without changes.
int MpqGrowHashTable(MpqArchive* a, uint32_t entries) {
  if (!a) return kMpqInvalidParameters;
  if (a->readOnly) return a->fail(kMpqReadOnly);
  uint32_t oldCount = a->hashCount();
  if (oldCount >= entries) return a->lib->ok(), kMpqOk;
  EnsureTablesBehindData(a);
  // Held in 64 bits so that doubling cannot wrap to zero and loop forever on a very large request.
  uint64_t c = 1;
  while (c < entries) c <<= 1;
  if (c > (1u << 28)) return a->fail(kMpqHashTableFull);
  std::vector<HashEntry> table(c);
  std::vector<std::string> names(a->keepNames ? c : 0);
  for (uint32_t i = 0; i < oldCount; ++i) {
    table[i] = a->hashTable[i];
    if (a->keepNames) names[i] = std::move(a->names[i]);
  }
  // Lift every named entry out of the table first, then place each from its new home: an entry
  // that leaves its slot after others were placed behind it would cut their probe paths.
  struct Moved {
    HashEntry entry;
    std::string name;
  };
  std::vector<Moved> moved;
  if (a->keepNames) {
    for (uint32_t i = 0; i < oldCount; ++i) {
      if (names[i].empty()) continue;
      // Going from 16 to 32 slots, a hash of 37 has home 5 in both and an entry there stays, while
      // 53 moves from home 5 to 21.
      if (HashString(names[i], kHashIndex) % c == i) continue;
      moved.push_back({table[i], std::move(names[i])});
      table[i] = HashEntry{};
      names[i].clear();
    }
  }
  for (Moved& m : moved) {
    uint32_t home = static_cast<uint32_t>(HashString(m.name, kHashIndex) % c);
    bool placed = false;
    for (uint64_t k = 0; k < c; ++k) {
      uint32_t s = static_cast<uint32_t>((home + k) % c);
      if (table[s].block == kEmptySlot || table[s].block == kDeletedSlot) {
        table[s] = m.entry;
        names[s] = std::move(m.name);
        placed = true;
        break;
      }
    }
    if (!placed) return a->fail(kMpqHashTableFull);
  }
  // Growing from 16 to 32 entries adds 256 bytes, so whatever table lies behind the hash table
  // moves by that much.
  uint64_t growth = (c - oldCount) * 16;
  if (a->blockTableOffset > a->hashTableOffset) a->blockTableOffset += growth;
  if (a->hasHighTable() && a->highBlockTableOffset > a->hashTableOffset) a->highBlockTableOffset += growth;
  a->hashTable = std::move(table);
  a->names = std::move(names);
  if (HasUnnamedFile(a)) {
    // A file whose name is unknown stayed at its old slot, which may lie before its new home:
    // searches must not stop early, so no slot stays empty.
    for (HashEntry& e : a->hashTable)
      if (e.block == kEmptySlot) e = HashEntry{kEmptySlot, kEmptySlot, 0xFFFF, 0xFFFF, kDeletedSlot};
  }
  // Header and tables are written with the new entry that follows; write them now as well so
  // that a failure later leaves a consistent archive.
  int rc = WriteHeaderAndTables(a);
  if (rc) return a->fail(rc);
  a->lib->ok();
  return kMpqOk;
}

}  // namespace vantor
