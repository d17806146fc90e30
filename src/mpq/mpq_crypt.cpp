/*
 * Implements the name hash, the word cipher and two ways of recovering a key from known plain
 * data. HashString draws on the first four 256-word blocks of kCryptTable, one for each hash type,
 * and the cipher on the fifth, from index 1024. The cipher state depends on the plain words
 * already passed, so a run has to be decrypted from its first word with the key it was started
 * with. The Detect functions give FindKey a known first word and a test for the words after it.
 */
#include "mpq/mpq_crypt.h"

namespace vantor::mpq {

uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t HashString(std::string_view name, uint32_t type) {
  uint32_t s1 = 0x7FED7FED;
  uint32_t s2 = 0xEEEEEEEE;
  for (char ch : name) {
    // The cast through uint8_t keeps bytes above 0x7F from turning negative where char is signed,
    // which would index outside the type's block.
    uint32_t c = static_cast<uint8_t>(ch);
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    s1 = kCryptTable[type * 256 + c] ^ (s1 + s2);
    s2 = c + s1 + s2 + (s2 << 5) + 3;
  }
  return s1;
}

uint32_t FileKeyFromName(std::string_view name) {
  // "Units\a.txt" and "a.txt" give the same key; a name without a backslash is hashed whole.
  size_t slash = name.rfind('\\');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return HashString(name, kHashFileKey);
}

void EncryptWords(std::span<uint32_t> words, uint32_t key) {
  uint32_t s = 0xEEEEEEEE;
  for (uint32_t& w : words) {
    s += kCryptTable[1024 + (key & 0xFF)];
    uint32_t plain = w;
    w = plain ^ (key + s);
    key = ((~key << 21) + 0x11111111) | (key >> 11);
    s = plain + s + (s << 5) + 3;
  }
}

void DecryptWords(std::span<uint32_t> words, uint32_t key) {
  uint32_t s = 0xEEEEEEEE;
  for (uint32_t& w : words) {
    s += kCryptTable[1024 + (key & 0xFF)];
    // The state is fed with the plain word, so it has to be recovered before s is advanced, or
    // every later word would come out wrong.
    uint32_t plain = w ^ (key + s);
    w = plain;
    key = ((~key << 21) + 0x11111111) | (key >> 11);
    s = plain + s + (s << 5) + 3;
  }
}

void EncryptBytes(std::span<uint8_t> data, uint32_t key) {
  uint32_t s = 0xEEEEEEEE;
  // With 10 bytes, two words are processed and the last 2 bytes stay as they are.
  for (size_t i = 0; i + 4 <= data.size(); i += 4) {
    s += kCryptTable[1024 + (key & 0xFF)];
    uint32_t plain = LoadU32(&data[i]);
    StoreU32(&data[i], plain ^ (key + s));
    key = ((~key << 21) + 0x11111111) | (key >> 11);
    s = plain + s + (s << 5) + 3;
  }
}

void DecryptBytes(std::span<uint8_t> data, uint32_t key) {
  uint32_t s = 0xEEEEEEEE;
  for (size_t i = 0; i + 4 <= data.size(); i += 4) {
    s += kCryptTable[1024 + (key & 0xFF)];
    uint32_t plain = LoadU32(&data[i]) ^ (key + s);
    StoreU32(&data[i], plain);
    key = ((~key << 21) + 0x11111111) | (key >> 11);
    s = plain + s + (s << 5) + 3;
  }
}

std::optional<uint32_t> DetectKeyFromData(std::span<const uint8_t> stored, uint32_t fileSize) {
  uint32_t words[3];
  // Short data limits the tests: the WAV test needs three words, the other two need two, and below
  // that no key is found.
  size_t n = stored.size() / 4 < 3 ? stored.size() / 4 : 3;
  for (size_t i = 0; i < n; ++i) words[i] = LoadU32(&stored[i * 4]);
  std::span<const uint32_t> w(words, n);
  if (n >= 3) {
    auto wav = FindKey(w, 0x46464952u, [&](std::span<const uint32_t> p) {
      return p[1] == fileSize - 8 && p[2] == 0x45564157u;
    });
    if (wav) return wav;
  }
  if (n >= 2) {
    auto exe = FindKey(w.first(2), 0x00905A4Du, [](std::span<const uint32_t> p) { return p[1] == 3; });
    if (exe) return exe;
    auto pair = FindKey(w.first(2), 0x34E1F3B9u, [](std::span<const uint32_t> p) { return p[1] == 0xD5B0DBFAu; });
    if (pair) return pair;
  }
  return std::nullopt;
}

std::optional<uint32_t> DetectKeyFromSectorTable(std::span<const uint8_t> stored, uint32_t tableBytes,
                                                 uint32_t sectorSize) {
  if (stored.size() < 8) return std::nullopt;
  uint32_t words[2] = {LoadU32(&stored[0]), LoadU32(&stored[4])};
  auto key = FindKey(std::span<const uint32_t>(words, 2), tableBytes, [&](std::span<const uint32_t> p) {
    // The order test comes first so that the unsigned difference cannot wrap.
    return p[1] >= p[0] && p[1] - p[0] <= sectorSize;
  });
  if (!key) return std::nullopt;
  return *key + 1;
}

}  // namespace vantor::mpq
