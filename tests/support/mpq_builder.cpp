/*
 * Assembles an MPQ archive in memory: header, file data, hash table and block table, with an
 * optional prefix and user-data header in front. Each file is packed and encrypted first, and its
 * place and size are noted in a block entry. The tables are then filled from those entries and
 * encrypted, and the header is written last, when the offsets are known. Offsets count from the
 * archive's own header, so whatever is put in front does not change them.
 */
#include "support/mpq_builder.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>

#include "core/byte_writer.h"
#include "mpq/mpq_crypt.h"
#include "support/pk_implode_writer.h"

namespace vantor::test {

using namespace vantor::mpq;

// Repeats the same bytes for the same arguments. The compressible form walks along the word list
// with a jitter of 0 to 15 characters, and the other form takes bits 16 to 23 of the generator
// state.
std::vector<uint8_t> TestBytes(size_t size, uint32_t seed, bool compressible) {
  std::vector<uint8_t> out(size);
  uint32_t x = seed * 2654435761u + 1;
  static const char kWords[] = "hero item ability mana gold tower creep roshan sentinel scourge ";
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    out[i] = compressible ? static_cast<uint8_t>(kWords[(i + (x >> 28)) % (sizeof kWords - 1)])
                          : static_cast<uint8_t>(x >> 16);
  }
  return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

namespace {

std::vector<uint8_t> Pack(const std::vector<uint8_t>& plain, MpqTestFile::Method method) {
  if (method == MpqTestFile::Method::kStored) return plain;
  if (method == MpqTestFile::Method::kImplode) return ImplodeWriter::Compress(plain, false, 6);
  if (method == MpqTestFile::Method::kMaskNone) {
    std::vector<uint8_t> out{0};
    out.insert(out.end(), plain.begin(), plain.end());
    return out;
  }
  // compressBound gives the worst-case size. compress then sets size to the real one, and the byte
  // added to it is the method byte in front.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::vector<uint8_t> out(size + 1);
  out[0] = 0x02;
  compress(out.data() + 1, &size, plain.data(), static_cast<uLong>(plain.size()));
  out.resize(size + 1);
  return out;
}

}  // namespace

std::vector<uint8_t> BuildMpqArchive(const std::vector<MpqTestFile>& input, const MpqTestArchive& o) {
  std::vector<MpqTestFile> files = input;
  if (o.writeListfile) {
    MpqTestFile list;
    list.name = "(listfile)";
    std::string text;
    // The list is built from input, so it does not name itself.
    for (const auto& f : input)
      if (f.inListfile) text += f.name + "\r\n";
    list.data.assign(text.begin(), text.end());
    files.push_back(list);
  }
  uint32_t sectorSize = 512u << o.sectorShift;
  uint32_t headerSize = o.formatVersion ? 48 : 32;
  // Room for both tables is kept right behind the header, so file data starts after them and the
  // tables can be copied in later.
  size_t tableBytes = o.tablesFirst ? o.hashEntries * 16 + files.size() * 16 : 0;
  std::vector<uint8_t> archive(headerSize + tableBytes, 0);
  struct Block {
    uint64_t offset;
    uint32_t stored, size, flags;
  };
  std::vector<Block> blocks;
  for (const auto& f : files) {
    // The offset is the archive's size before this file is appended. A declaredSize replaces the
    // true size here and, through b.size, in the adjusted key as well.
    Block b{archive.size(), 0, f.declaredSize ? f.declaredSize : static_cast<uint32_t>(f.data.size()), 0x80000000u};
    bool packs = f.method != MpqTestFile::Method::kStored;
    if (f.method == MpqTestFile::Method::kImplode) b.flags |= 0x100;
    else if (packs) b.flags |= 0x200;
    if (f.encrypted) b.flags |= 0x10000;
    if (f.keyAdjusted) b.flags |= 0x20000;
    if (f.singleUnit) b.flags |= 0x01000000;
    uint32_t key = FileKeyFromName(f.name);
    if (f.keyAdjusted) key = (key + static_cast<uint32_t>(b.offset)) ^ b.size;
    std::vector<uint8_t> stored;
    if (f.singleUnit) {
      stored = packs ? Pack(f.data, f.method) : f.data;
      // Packed data that is not smaller than the plain data is replaced by it.
      if (stored.size() >= f.data.size()) stored = f.data;
      if (f.encrypted) EncryptBytes(stored, key);
    } else {
      // Rounds up: 1000 bytes in 512-byte sectors make 2 sectors, the second one 488 bytes long.
      size_t n = (f.data.size() + sectorSize - 1) / sectorSize;
      std::vector<uint32_t> table(n + 1);
      // Offsets count from the start of the table itself. With 2 sectors of 200 and 150 stored
      // bytes the table is 12, 212, 362, and the last entry marks the end of the data.
      table[0] = static_cast<uint32_t>(4 * (n + 1));
      std::vector<uint8_t> body;
      for (size_t i = 0; i < n; ++i) {
        std::vector<uint8_t> plain(f.data.begin() + i * sectorSize,
                                   f.data.begin() + std::min(f.data.size(), (i + 1) * sectorSize));
        std::vector<uint8_t> s = packs ? Pack(plain, f.method) : plain;
        if (s.size() >= plain.size()) s = plain;
        // Sector i has its own key, key + i, while the offset table below uses key - 1.
        if (f.encrypted) EncryptBytes(s, key + static_cast<uint32_t>(i));
        body.insert(body.end(), s.begin(), s.end());
        table[i + 1] = table[i] + static_cast<uint32_t>(s.size());
      }
      // Only packed files get the offset table, since sectors stored plain have a fixed size.
      if (packs) {
        if (f.encrypted) EncryptWords(table, key - 1);
        std::vector<uint8_t> t(table.size() * 4);
        for (size_t i = 0; i < table.size(); ++i) StoreU32(&t[i * 4], table[i]);
        stored = t;
      }
      stored.insert(stored.end(), body.begin(), body.end());
    }
    // Done after packing and encryption, so the sizes and offsets still fit. With 40 stored bytes,
    // bytes 20 to 35 change, and shorter data is left as it is.
    if (f.damaged && stored.size() >= 40)
      for (size_t i = stored.size() / 2; i < stored.size() / 2 + 16; ++i) stored[i] ^= 0xA5;
    b.stored = static_cast<uint32_t>(stored.size());
    archive.insert(archive.end(), stored.begin(), stored.end());
    blocks.push_back(b);
  }
  // Hash table.
  std::vector<uint8_t> hash(o.hashEntries * 16, 0xFF);
  for (size_t i = 0; i < files.size(); ++i) {
    const auto& f = files[i];
    // A taken slot sends the entry on to the next one, wrapping at the end. hashEntries must be at
    // least the number of files, the list included, or no free slot is found and the loop does not
    // end.
    uint32_t slot = HashString(f.name, kHashIndex) % o.hashEntries;
    while (LoadU32(&hash[slot * 16 + 12]) != 0xFFFFFFFFu) slot = (slot + 1) % o.hashEntries;
    uint8_t* p = &hash[slot * 16];
    StoreU32(p, HashString(f.name, kHashNameA));
    StoreU32(p + 4, HashString(f.name, kHashNameB));
    p[8] = static_cast<uint8_t>(f.locale);
    p[9] = static_cast<uint8_t>(f.locale >> 8);
    p[10] = p[11] = 0;
    // The entry stores the file's index as its block number, so blocks must stay in the order of
    // files.
    StoreU32(p + 12, static_cast<uint32_t>(i));
  }
  uint64_t hashOffset = o.tablesFirst ? headerSize : archive.size();
  // Encrypted only now, because the search for free slots reads the plain entries.
  EncryptBytes(hash, HashString("(hash table)", kHashFileKey));
  if (o.tablesFirst) std::copy(hash.begin(), hash.end(), archive.begin() + static_cast<std::ptrdiff_t>(hashOffset));
  else archive.insert(archive.end(), hash.begin(), hash.end());
  uint64_t blockOffset = o.tablesFirst ? headerSize + hash.size() : archive.size();
  std::vector<uint8_t> block(blocks.size() * 16);
  for (size_t i = 0; i < blocks.size(); ++i) {
    StoreU32(&block[i * 16], static_cast<uint32_t>(blocks[i].offset));
    StoreU32(&block[i * 16 + 4], blocks[i].stored);
    StoreU32(&block[i * 16 + 8], blocks[i].size);
    StoreU32(&block[i * 16 + 12], blocks[i].flags);
  }
  EncryptBytes(block, HashString("(block table)", kHashFileKey));
  if (o.tablesFirst) std::copy(block.begin(), block.end(), archive.begin() + static_cast<std::ptrdiff_t>(blockOffset));
  else archive.insert(archive.end(), block.begin(), block.end());
  uint64_t highOffset = archive.size();
  // Format 1 adds two zero bytes per block behind the block table, and the longer header points to
  // them.
  if (o.formatVersion) archive.insert(archive.end(), blocks.size() * 2, 0);

  StoreU32(&archive[0], 0x1A51504D);
  StoreU32(&archive[4], o.headerSizeField);
  // The size counts the archive alone, without prefix and user-data header.
  StoreU32(&archive[8], static_cast<uint32_t>(archive.size()));
  archive[12] = static_cast<uint8_t>(o.formatVersion);
  archive[14] = static_cast<uint8_t>(o.sectorShift);
  archive[15] = static_cast<uint8_t>(o.sectorShift >> 8);
  StoreU32(&archive[16], static_cast<uint32_t>(hashOffset));
  StoreU32(&archive[20], static_cast<uint32_t>(blockOffset));
  StoreU32(&archive[24], o.hashEntries);
  StoreU32(&archive[28], static_cast<uint32_t>(blocks.size()));
  if (o.formatVersion) {
    StoreU32(&archive[32], static_cast<uint32_t>(highOffset));
    StoreU32(&archive[36], 0);
  }

  std::vector<uint8_t> out(o.prefixBytes, 0x5A);
  if (o.userDataHeader) {
    // A user-data header at the start pointing 512 bytes further to the archive.
    std::vector<uint8_t> user(512, 0);
    StoreU32(&user[0], 0x1B51504D);
    StoreU32(&user[4], 16);
    StoreU32(&user[8], 512);
    StoreU32(&user[12], 16);
    out.insert(out.end(), user.begin(), user.end());
  }
  out.insert(out.end(), archive.begin(), archive.end());
  return out;
}

}  // namespace vantor::test
