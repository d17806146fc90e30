// Compaction: rewrites an archive without dead space into a temporary file next to it, then
// puts that file in the archive's place. Key-adjusted files are re-encrypted for their new
// offsets; files still open are brought up to date. A failure leaves the archive untouched.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mpq/mpq_internal.h"

namespace vantor {

using namespace mpq;

namespace {

// Copies the live blocks of a_ one behind another into out_ and notes their new places in the
// shadow archive. Block indexes do not change, so hash entries and open files can go on using
// them. a_ is only read here; its tables are replaced by MpqCompactArchive once the new file is in
// place.
class Compactor {
 public:
  Compactor(MpqArchive* a, OsFile& out) : a_(a), out_(out) {}

  int run(MpqArchive& shadow) {
    uint64_t base = a_->archiveStart;
    // Bytes in front of the archive (a map's own header) are kept.
    for (uint64_t pos = 0; pos < base;) {
      size_t piece = static_cast<size_t>(std::min<uint64_t>(base - pos, 1 << 16));
      buf_.resize(piece);
      if (!a_->file.readAt(pos, buf_)) return kMpqReadFailed;
      if (!out_.writeAt(pos, buf_)) return kMpqWriteFailed;
      pos += piece;
    }
    uint64_t headerSize = a_->hasHighTable() ? 48 : 32;
    // Zeros hold the header's room, since the table offsets it needs are known only after the
    // blocks are placed.
    std::vector<uint8_t> placeholder(headerSize, 0);
    if (!out_.writeAt(base, placeholder)) return kMpqWriteFailed;
    q_ = headerSize;

    // Names by block, for the keys.
    names_.assign(a_->blockCount(), nullptr);
    if (a_->keepNames)
      for (uint32_t s = 0; s < a_->hashCount(); ++s) {
        uint32_t blk = a_->hashTable[s].block;
        if (blk < a_->blockCount() && !a_->names[s].empty() && !names_[blk]) names_[blk] = &a_->names[s];
      }
    // Keys found for open files (names unknown to the archive) help too.
    knownBase_.assign(a_->blockCount(), 0);
    for (auto& f : a_->files)
      if (f->blockIndex < a_->blockCount() && f->baseKey) knownBase_[f->blockIndex] = f->baseKey;

    for (uint32_t i = 0; i < a_->blockCount(); ++i) {
      const BlockEntry& b = a_->blockTable[i];
      if (!(b.flags & kMpqFlagExists) || b.storedSize == 0) continue;
      int rc = copyBlock(i, shadow);
      if (rc) return rc;
    }

    // Slots pointing past the block table become deleted rather than empty, because an empty slot
    // ends a hash lookup and would hide names stored behind it.
    for (HashEntry& e : shadow.hashTable)
      if (e.block != kEmptySlot && e.block != kDeletedSlot && e.block >= shadow.blockCount())
        e = HashEntry{kEmptySlot, kEmptySlot, 0xFFFF, 0xFFFF, kDeletedSlot};
    // The tables follow the data. With q_ at 1000, 16 hash entries and 10 blocks, the hash table
    // starts at 1000, the block table at 1256, the high table (if there is one) at 1416, and the
    // archive then ends at 1436.
    shadow.hashTableOffset = q_;
    q_ += 16ull * shadow.hashCount();
    shadow.blockTableOffset = q_;
    q_ += 16ull * shadow.blockCount();
    if (shadow.hasHighTable()) {
      shadow.highBlockTableOffset = q_;
      q_ += 2ull * shadow.blockCount();
    }
    shadow.archiveSizeField = q_ <= 0xFFFFFFFFull ? static_cast<uint32_t>(q_) : 0;
    shadow.headerSizeField = static_cast<uint32_t>(headerSize);
    // WriteHeaderAndTables writes through the shadow's file, which is the temporary file.
    return WriteHeaderAndTables(&shadow);
  }

 private:
  bool read(uint64_t at, size_t n) {
    // Comparing at first keeps the subtraction from wrapping. A call that passes this test
    // replaces buf_, so callers copy what they still need.
    if (at > a_->osFileSize || n > a_->osFileSize - at) return false;
    buf_.resize(n);
    return a_->file.readAt(at, buf_);
  }

  // Old and new file keys of block i for a copy from offset O to the current Q.
  struct Keys {
    bool found = false;
    uint32_t oldKey = 0, newKey = 0;
  };
  // Must run before place moves q_ on, because the new key of an adjusted block depends on where
  // its copy will start.
  Keys keysFromBase(uint32_t i, uint32_t baseKey) {
    const BlockEntry& b = a_->blockTable[i];
    Keys k;
    k.found = true;
    if (b.flags & kMpqFlagKeyAdjusted) {
      k.oldKey = AdjustKey(baseKey, b.offset, b.fileSize);
      k.newKey = AdjustKey(baseKey, static_cast<uint32_t>(q_), b.fileSize);
    } else {
      k.oldKey = k.newKey = baseKey;
    }
    return k;
  }
  // For an adjusted block, a key detected from the data already includes the old offset and size,
  // so these are taken out before the new key is made.
  Keys keysFromOld(uint32_t i, uint32_t oldKey) {
    const BlockEntry& b = a_->blockTable[i];
    uint32_t base = (b.flags & kMpqFlagKeyAdjusted) ? UnadjustKey(oldKey, b.offset, b.fileSize) : oldKey;
    return keysFromBase(i, base);
  }
  // Prefers the archive's name for the block, then a key left by an open file, where 0 means none.
  // With neither, copyBlock falls back to detecting the key from the stored data.
  std::optional<uint32_t> knownBase(uint32_t i) {
    if (names_[i]) return FileKeyFromName(*names_[i]);
    if (knownBase_[i]) return knownBase_[i];
    return std::nullopt;
  }

  // Copies one block to q_ in one of three ways: bytes without a sector table, a table rebuilt
  // together with its sectors, or unchanged bytes when the key is unknown and does not depend on
  // the offset. place runs only after the writes have succeeded.
  int copyBlock(uint32_t i, MpqArchive& shadow) {
    const BlockEntry& b = a_->blockTable[i];
    uint64_t src = a_->archiveStart + a_->blockOffset(i);
    uint64_t dst = a_->archiveStart + q_;
    bool encrypted = b.flags & kMpqFlagEncrypted;
    bool adjusted = encrypted && (b.flags & kMpqFlagKeyAdjusted);
    bool hasTable = (b.flags & kMpqFlagAnyCompression) && !(b.flags & kMpqFlagSingleUnit);
    uint32_t ss = a_->sectorSize;
    uint32_t newStored = b.storedSize;

    if (!hasTable) {
      if (!read(src, b.storedSize)) return kMpqReadFailed;
      // Encrypted data with an unadjusted key needs no work, since its key stays the same after
      // the move.
      if (adjusted) {
        Keys k;
        if (auto base = knownBase(i)) k = keysFromBase(i, *base);
        else if (auto old = DetectKeyFromData(std::span<const uint8_t>(buf_.data(), std::min<size_t>(12, buf_.size())), b.fileSize))
          k = keysFromOld(i, *old);
        else
          return kMpqNoFileKey;
        if (b.flags & kMpqFlagSingleUnit) {
          DecryptBytes(buf_, k.oldKey);
          EncryptBytes(buf_, k.newKey);
        } else {
          // Each sector has its own key: 10000 bytes in 4096-byte sectors are pieces of 4096, 4096
          // and 1808 under key, key + 1 and key + 2.
          for (uint64_t pos = 0, s = 0; pos < buf_.size(); pos += ss, ++s) {
            std::span<uint8_t> piece(buf_.data() + pos, std::min<uint64_t>(ss, buf_.size() - pos));
            DecryptBytes(piece, k.oldKey + static_cast<uint32_t>(s));
            EncryptBytes(piece, k.newKey + static_cast<uint32_t>(s));
          }
        }
      }
      if (!out_.writeAt(dst, buf_)) return kMpqWriteFailed;
    } else {
      // Rounds up: 10000 bytes in 4096-byte sectors make 3 sectors, so the table has 4 words (16
      // bytes), or 5 words (20 bytes) with checksums.
      uint32_t n = static_cast<uint32_t>((static_cast<uint64_t>(b.fileSize) + ss - 1) / ss);
      uint32_t words = n + 1 + ((b.flags & kMpqFlagSectorCrc) ? 1 : 0);
      uint64_t tableBytes = 4ull * words;
      if (!read(src, tableBytes)) return kMpqReadFailed;
      std::vector<uint8_t> rawTable = buf_;
      Keys k;
      if (encrypted) {
        if (auto base = knownBase(i)) k = keysFromBase(i, *base);
        else if (auto old = DetectKeyFromSectorTable(rawTable, static_cast<uint32_t>(tableBytes), ss))
          k = keysFromOld(i, *old);
        if (!k.found) {
          if (adjusted) return kMpqNoFileKey;
          // Key unknown but not tied to the offset: the stored bytes move as they are.
          if (!read(src, b.storedSize)) return kMpqReadFailed;
          if (!out_.writeAt(dst, buf_)) return kMpqWriteFailed;
          return place(i, shadow, b.storedSize);
        }
        // The table is encrypted with the file key minus 1, the sectors with the key plus their
        // number.
        DecryptBytes(rawTable, k.oldKey - 1);
      }
      std::vector<uint32_t> t(words);
      for (uint32_t w = 0; w < words; ++w) t[w] = LoadU32(&rawTable[4 * w]);
      uint32_t first = t[0], last = t[n];
      for (uint32_t s = 0; s < n; ++s)
        if (t[s + 1] < t[s]) return kMpqReadFailed;
      if (first > last || src + last > a_->osFileSize) return kMpqReadFailed;
      uint32_t end = last;
      // The extra word marks the end of the checksums behind the last sector; they are copied
      // along only when that end is plausible.
      if (words > n + 1 && t[n + 1] >= last && src + t[n + 1] <= a_->osFileSize) end = t[n + 1];
      std::vector<uint32_t> oldT = t;
      // Closes a gap between table and data: with a 16-byte table and first at 24, delta is -8 and
      // an entry of 1024 becomes 1016.
      int64_t delta = static_cast<int64_t>(tableBytes) - first;
      for (uint32_t w = 0; w < words; ++w) t[w] = static_cast<uint32_t>(t[w] + delta);
      if (encrypted) EncryptWords(t, k.newKey - 1);
      for (uint32_t w = 0; w < words; ++w) StoreU32(&rawTable[4 * w], t[w]);
      if (!out_.writeAt(dst, rawTable)) return kMpqWriteFailed;
      if (!read(src + first, end - first)) return kMpqReadFailed;
      if (adjusted) {
        // Sector s occupied [old t[s], old t[s+1]); each is re-keyed for the new offset.
        for (uint32_t s = 0; s < n; ++s) {
          // buf_ now starts at first, so the old offsets, less first, find the sectors; t is
          // already shifted and encrypted.
          std::span<uint8_t> piece(buf_.data() + (oldT[s] - first), oldT[s + 1] - oldT[s]);
          DecryptBytes(piece, k.oldKey + s);
          EncryptBytes(piece, k.newKey + s);
        }
      }
      if (!out_.writeAt(dst + tableBytes, buf_)) return kMpqWriteFailed;
      newStored = static_cast<uint32_t>(tableBytes + (end - first));
    }
    return place(i, shadow, newStored);
  }

  int place(uint32_t i, MpqArchive& shadow, uint32_t storedSize) {
    // The 64-bit position is split: 0x123456789 gives offset 0x23456789 and high word 0x1.
    shadow.blockTable[i].offset = static_cast<uint32_t>(q_);
    shadow.blockTable[i].storedSize = storedSize;
    if (shadow.hasHighTable()) shadow.highBlockTable[i] = static_cast<uint16_t>(q_ >> 32);
    q_ += storedSize;
    return kMpqOk;
  }

  MpqArchive* a_;
  OsFile& out_;
  uint64_t q_ = 0;
  std::vector<uint8_t> buf_;
  std::vector<const std::string*> names_;
  std::vector<uint32_t> knownBase_;
};

}  // namespace

// Pending writes and the list file go into the archive first, since the copy is made from the file
// on disk. The archive object keeps its old tables until the rename has succeeded.
int MpqCompactArchive(MpqArchive* a) {
  if (!a) return kMpqInvalidParameters;
  if (a->readOnly) return a->fail(kMpqReadOnly);
  for (auto& f : a->files) {
    if (f->isWrite() && f->modified) {
      int rc = CommitFile(f.get());
      if (rc) return a->fail(rc);
    }
  }
  if (a->keepNames) {
    int rc = MpqWriteListfile(a);
    if (rc) return a->fail(rc);
  }

  // The temporary file lives next to the archive; its number comes from the archive object.
  std::filesystem::path folder = a->path.parent_path();
  if (folder.empty()) folder = ".";
  uint32_t number = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(a) >> 4) % 1000);
  std::filesystem::path tempPath;
  MpqArchive shadow;
  shadow.lib = a->lib;
  bool opened = false;
  for (int attempt = 0; attempt < 1000 && !opened; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "$$temp%03u$$", (number + attempt) % 1000);
    tempPath = folder / name;
    opened = shadow.file.open(tempPath, OsFile::Mode::kCreateNew);
  }
  if (!opened) return a->fail(kMpqAccessDenied);

  shadow.archiveStart = a->archiveStart;
  shadow.formatVersion = a->formatVersion;
  shadow.sectorShift = a->sectorShift;
  shadow.sectorSize = a->sectorSize;
  shadow.hashTable = a->hashTable;
  shadow.blockTable = a->blockTable;
  shadow.highBlockTable = a->highBlockTable;
  Compactor compactor(a, shadow.file);
  int rc = compactor.run(shadow);
  shadow.file.close();
  std::error_code ec;
  if (rc) {
    std::filesystem::remove(tempPath, ec);
    return a->fail(rc);
  }
  // Closed first because Windows does not replace a file that is open in the usual way.
  a->file.close();
  std::filesystem::rename(tempPath, a->path, ec);
  if (ec) {
    std::filesystem::remove(tempPath, ec);
    a->file.open(a->path, OsFile::Mode::kReadWrite);
    return a->fail(kMpqAccessDenied);
  }
  if (!a->file.open(a->path, OsFile::Mode::kReadWrite)) return a->fail(kMpqAccessDenied);
  a->osFileSize = a->file.size();
  a->hashTable = std::move(shadow.hashTable);
  a->blockTable = std::move(shadow.blockTable);
  a->blockTable.reserve(a->blockTable.size() + 16);
  a->highBlockTable = std::move(shadow.highBlockTable);
  a->hashTableOffset = shadow.hashTableOffset;
  a->blockTableOffset = shadow.blockTableOffset;
  a->highBlockTableOffset = shadow.highBlockTableOffset;
  a->archiveSizeField = shadow.archiveSizeField;
  a->headerSizeField = shadow.headerSizeField;
  a->blockCountInHeader = a->blockCount();

  for (auto& f : a->files) {
    // Open files still hold old offsets and keys. Writers get them from the new entry; readers are
    // loaded again with their known base key and return to their former position.
    if (f->isWrite()) {
      if (f->blockIndex < a->blockCount()) {
        const BlockEntry& b = a->blockTable[f->blockIndex];
        f->offset = a->archiveStart + a->blockOffset(f->blockIndex);
        f->fileKey = (f->flags & kMpqFlagKeyAdjusted) ? AdjustKey(f->baseKey, b.offset, b.fileSize) : f->baseKey;
      }
    } else {
      uint64_t position = f->position;
      if (LoadFileAtSlot(f.get(), f->slot, {}, false, f->baseKey, true) == kMpqOk) f->position = std::min<uint64_t>(position, f->fileSize);
    }
  }
  a->lib->ok();
  return kMpqOk;
}

}  // namespace vantor
