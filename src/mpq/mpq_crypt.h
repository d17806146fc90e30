#pragma once
// The MPQ format's hash function and block cipher. Both use one fixed table of 1280 words built
// from a linear congruential sequence; the table is a compile-time constant, so nothing here
// holds mutable state.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vantor::mpq {

constexpr std::array<uint32_t, 1280> BuildCryptTable() {
  std::array<uint32_t, 1280> table{};
  uint32_t seed = 0x00100001;
  for (uint32_t i = 0; i < 256; ++i) {
    for (uint32_t j = i; j < 1280; j += 256) {
      seed = (seed * 125 + 3) % 0x2AAAAB;
      uint32_t high = seed & 0xFFFF;
      seed = (seed * 125 + 3) % 0x2AAAAB;
      uint32_t low = seed & 0xFFFF;
      table[j] = (high << 16) | low;
    }
  }
  return table;
}

inline constexpr std::array<uint32_t, 1280> kCryptTable = BuildCryptTable();

// Hash types: slot index, name hash A, name hash B, file key.
enum HashType : uint32_t { kHashIndex = 0, kHashNameA = 1, kHashNameB = 2, kHashFileKey = 3 };

// The name hash: ASCII letters are folded to upper case, every other byte is taken as it is.
uint32_t HashString(std::string_view name, uint32_t type);

// The key of a file: the hash of the part of its name after the last backslash.
uint32_t FileKeyFromName(std::string_view name);

// Whole 32-bit little-endian words are processed in place; a trailing partial word stays.
void EncryptBytes(std::span<uint8_t> data, uint32_t key);
void DecryptBytes(std::span<uint8_t> data, uint32_t key);
void EncryptWords(std::span<uint32_t> words, uint32_t key);
void DecryptWords(std::span<uint32_t> words, uint32_t key);

// Finds the key that turns stored0/stored1... into known plain words. The first plain word
// solves the cipher for each of the 256 possible low key bytes; `accept` sees the words
// decrypted with a candidate key (as many as `stored` holds) and decides.
template <typename Accept>
std::optional<uint32_t> FindKey(std::span<const uint32_t> stored, uint32_t plain0, Accept accept) {
  if (stored.empty()) return std::nullopt;
  uint32_t words[8];
  size_t n = stored.size() < 8 ? stored.size() : 8;
  for (uint32_t low = 0; low < 256; ++low) {
    uint32_t key = (plain0 ^ stored[0]) - 0xEEEEEEEEu - kCryptTable[1024 + low];
    if ((key & 0xFF) != low) continue;
    for (size_t i = 0; i < n; ++i) words[i] = stored[i];
    DecryptWords(std::span<uint32_t>(words, n), key);
    if (words[0] == plain0 && accept(std::span<const uint32_t>(words, n))) return key;
  }
  return std::nullopt;
}

// Key detection from the first words of a file's stored data (sector 0 or a single unit):
// a WAV file ("RIFF", size - 8, "WAVE"), an executable ("MZ" header word, then 3), or the
// fixed pair that sector data of some game files begins with.
std::optional<uint32_t> DetectKeyFromData(std::span<const uint8_t> stored, uint32_t fileSize);

// Key detection from an encrypted sector offset table: its first word is the table's size
// in bytes, and the first sector follows it and is no longer than a sector. The result is
// the file key (the table itself is encrypted with the file key - 1).
std::optional<uint32_t> DetectKeyFromSectorTable(std::span<const uint8_t> stored, uint32_t tableBytes,
                                                 uint32_t sectorSize);

uint32_t LoadU32(const uint8_t* p);
void StoreU32(uint8_t* p, uint32_t v);

}  // namespace vantor::mpq
