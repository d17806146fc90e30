/*
 * Keeps settings in memory as an ordered list of typed byte values and moves that list to and from
 * config.cfg. Load fills the list through LoadFromBytes, the typed setters encode a value and pass
 * its bytes to Set, and the getters look an entry up and decode it or fall back to the caller's
 * default. A hash index maps keys to list positions, so code that adds, removes or moves an entry
 * must update both. A second list collects the defaults given to getters, so ResetToDefaults only
 * knows keys read earlier in the run. Changes stay in memory until Save.
 */
#include "app/config_store.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/atomic_file.h"
#include "core/byte_reader.h"
#include "core/file_read.h"
#include "core/byte_writer.h"
#include "core/text.h"

namespace vantor {

namespace {

// Keys longer than the file can hold are cut the same way everywhere, so a long key still finds
// its own entry.
std::string_view StoredKey(std::string_view key) { return key.substr(0, kMaxConfigKeyLength); }

// Low byte first whatever the machine's byte order: 2000 (0x7D0) at width 4 becomes D0 07 00 00.
std::vector<uint8_t> IntBytes(uint64_t v, int width) {
  std::vector<uint8_t> out(width);
  for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
  return out;
}

// Reads width bytes without a bounds check, so callers compare the value's size first.
uint64_t ReadLe(const std::vector<uint8_t>& bytes, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return v;
}

std::vector<uint8_t> TextBytes(std::string_view text) {
  std::vector<uint8_t> out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

std::vector<uint8_t> WideBytes(std::u16string_view text) {
  std::vector<uint8_t> out;
  out.reserve(2 * text.size() + 2);
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// The text of a code 2 value: up to its first NUL (a damaged value may lack the terminator).
std::string_view StoredText(const ConfigEntry& e) {
  // The returned view points into the entry's own bytes and ends its life when that value is
  // changed or freed.
  const char* p = reinterpret_cast<const char*>(e.value.data());
  size_t n = e.value.size();
  // An empty vector may have a null data pointer, which memchr must not be given even for a length
  // of 0.
  const void* nul = n ? std::memchr(p, 0, n) : nullptr;
  return {p, nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : n};
}

// The text of a code 6 value: whole units up to the first 0 unit; an odd last byte is ignored.
std::u16string StoredWide(const ConfigEntry& e) {
  std::u16string out;
  // Testing i + 1 keeps the second byte of each pair in range: 5 bytes give two units and the
  // fifth is skipped.
  for (size_t i = 0; i + 1 < e.value.size(); i += 2) {
    char16_t c = static_cast<char16_t>(e.value[i] | (e.value[i + 1] << 8));
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

std::u16string WidenText(std::string_view text) {
  std::u16string wide = Utf8ToUtf16(text);
  // Text counts as UTF-8 only when converting it there and back reproduces the same bytes.
  if (Utf16ToUtf8(wide) == text) return wide;
  // Not UTF-8: an 8-bit code page text; its bytes become the units of the same value.
  std::u16string bytes;
  // The step through unsigned char prevents sign extension: where char is signed, byte E9 would
  // otherwise become unit FFE9 instead of 00E9.
  for (char c : text) bytes.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return bytes;
}

}  // namespace

ConfigStore::ConfigStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Remembered defaults survive, since they belong to the run and not to the loaded file.
void ConfigStore::Clear() {
  entries_.clear();
  entryIndex_.clear();
}

ConfigLoadResult ConfigStore::Load() {
  Clear();
  // With an empty folder, file() would be plain "config.cfg" in the current directory, so this
  // check keeps a store without a file from touching one there.
  if (folder_.empty()) return {};
  RemoveStaleTempFiles(file());
  std::vector<uint8_t> data;
  if (!ReadFileBounded(file(), kMaxConfigFileSize, data)) return {};
  ConfigLoadResult result = LoadFromBytes(data);
  // complete is tested first because LoadFromBytes returns on a bad count before it updates
  // trailingBytes_, which then still describes an earlier load.
  if (!result.complete || trailingBytes_ > 0) result.keptAs = KeepDamagedCopy(file());
  return result;
}

ConfigLoadResult ConfigStore::LoadFromBytes(std::span<const uint8_t> data) {
  Clear();
  ConfigLoadResult result;
  result.found = true;
  ByteReader r(data);
  int32_t count = r.i32();
  // found is already true and complete still false here, which makes Load keep a copy of the file.
  if (!r.ok() || count < 0) return result;
  // The smallest entry takes 6 bytes (empty key, empty value): never reserve more than the
  // file can hold, whatever the count claims.
  entries_.reserve(std::min<size_t>(static_cast<size_t>(count), r.remaining() / 6));
  int32_t read = 0;
  for (; read < count; ++read) {
    ConfigEntry e;
    uint8_t keyLength = r.u8();
    auto key = r.span(keyLength);
    e.type = r.u8();
    int32_t size = r.i32();
    // The sign is checked before the cast, as a negative size would turn into a huge unsigned one.
    // Breaking out leaves read below count, so the result is incomplete but the earlier entries
    // stay.
    if (!r.ok() || size < 0 || !r.canRead(static_cast<size_t>(size))) break;
    auto value = r.span(static_cast<size_t>(size));
    e.key.assign(key.begin(), key.end());
    e.value.assign(value.begin(), value.end());
    // A key written twice (only a damaged or hand-made file has that): lookups always found the
    // first one, so the first one stays and the shadowed copy is dropped.
    if (!entryIndex_.emplace(e.key, entries_.size()).second) continue;
    // The index received entries_.size() just before this push, which is exactly the position the
    // entry takes now.
    entries_.push_back(std::move(e));
  }
  // Dropped duplicates still count as read: three announced entries with one repeated key give
  // read 3, complete true and entries 2.
  result.complete = read == count;
  result.entries = entries_.size();
  trailingBytes_ = r.remaining();
  return result;
}

std::vector<uint8_t> ConfigStore::SaveToBytes() const {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  w.u32(static_cast<uint32_t>(entries_.size()));
  for (const auto& e : entries_) {
    // The length fits its single byte because Set cuts keys to 255 bytes and loaded keys had a
    // one-byte length to begin with. An int under the key "ab" takes 1 + 2 + 1 + 4 + 4 = 12 bytes
    // after the count.
    w.u8(static_cast<uint8_t>(e.key.size()));
    w.bytes(e.key.data(), e.key.size());
    w.u8(e.type);
    w.u32(static_cast<uint32_t>(e.value.size()));
    w.bytes(e.value.data(), e.value.size());
  }
  return out;
}

bool ConfigStore::Save() const {
  if (folder_.empty()) return false;
  std::error_code ec;
  // The error is not examined here: if the folder could not be made, creating the temporary file
  // in it fails and Save returns false.
  std::filesystem::create_directories(folder_, ec);
  return WriteFileAtomically(file(), SaveToBytes());
}

// The pointer refers into entries_, so adding or removing entries, or loading again, can
// invalidate it.
const ConfigEntry* ConfigStore::Find(std::string_view key) const {
  auto it = entryIndex_.find(std::string(StoredKey(key)));
  return it == entryIndex_.end() ? nullptr : &entries_[it->second];
}

const ConfigEntry* ConfigStore::FindDefault(std::string_view key) const {
  auto it = defaultIndex_.find(std::string(StoredKey(key)));
  return it == defaultIndex_.end() ? nullptr : &defaults_[it->second];
}

// Callers may change type and value but not the key, which would no longer match entryIndex_.
ConfigEntry* ConfigStore::FindMutable(std::string_view key) {
  auto it = entryIndex_.find(std::string(StoredKey(key)));
  return it == entryIndex_.end() ? nullptr : &entries_[it->second];
}

// Replacing a value keeps the entry's position, so the order in the file does not change; a new
// key goes to the end.
void ConfigStore::Set(std::string_view key, uint8_t type, std::span<const uint8_t> value) {
  key = StoredKey(key);
  ConfigEntry* entry = FindMutable(key);
  if (!entry) {
    // The position must be taken before push_back, when the size is still the index of the coming
    // entry.
    entryIndex_.emplace(std::string(key), entries_.size());
    entries_.push_back(ConfigEntry{std::string(key), type, {}});
    entry = &entries_.back();
  }
  entry->type = type;
  entry->value.assign(value.begin(), value.end());
}

void ConfigStore::RememberDefault(std::string_view key, uint8_t type, std::span<const uint8_t> value) {
  key = StoredKey(key);
  // A failed emplace means the key already has a default, and that first one wins. GetInt with 1
  // and later with 2 for the same absent key returns 1 and then 2, but remembers 1.
  if (!defaultIndex_.emplace(std::string(key), defaults_.size()).second) return;
  defaults_.push_back(ConfigEntry{std::string(key), type, std::vector<uint8_t>(value.begin(), value.end())});
}

int32_t ConfigStore::GetInt(std::string_view key, int32_t def) {
  // Recorded before the lookup, so a default is known for reset even when a stored value is
  // returned.
  RememberDefault(key, kConfigInt, IntBytes(static_cast<uint32_t>(def), 4));
  const ConfigEntry* e = Find(key);
  if (!e || e->type != kConfigInt || e->value.size() != 4) return def;
  return static_cast<int32_t>(ReadLe(e->value, 4));
}

void ConfigStore::SetInt(std::string_view key, int32_t value) {
  Set(key, kConfigInt, IntBytes(static_cast<uint32_t>(value), 4));
}

int64_t ConfigStore::GetInt64(std::string_view key, int64_t def) {
  RememberDefault(key, kConfigInt64, IntBytes(static_cast<uint64_t>(def), 8));
  const ConfigEntry* e = Find(key);
  // Only code 5 is accepted; a number stored by SetInt is not widened, and the default is returned
  // instead.
  if (!e || e->type != kConfigInt64 || e->value.size() != 8) return def;
  return static_cast<int64_t>(ReadLe(e->value, 8));
}

void ConfigStore::SetInt64(std::string_view key, int64_t value) {
  Set(key, kConfigInt64, IntBytes(static_cast<uint64_t>(value), 8));
}

double ConfigStore::GetDouble(std::string_view key, double def) {
  uint64_t bits;
  // memcpy carries the exact bit pattern through an integer, so no numeric conversion takes place:
  // 1.0 is stored as six 00 bytes, then F0 3F.
  std::memcpy(&bits, &def, 8);
  RememberDefault(key, kConfigDouble, IntBytes(bits, 8));
  const ConfigEntry* e = Find(key);
  if (!e || e->type != kConfigDouble || e->value.size() != 8) return def;
  bits = ReadLe(e->value, 8);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void ConfigStore::SetDouble(std::string_view key, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  Set(key, kConfigDouble, IntBytes(bits, 8));
}

// The default is copied into defaults_ before dest is written, so a caller may pass dest's own
// text as def; that case also skips the final assignment.
void ConfigStore::GetString(std::string_view key, std::string& dest, std::optional<std::string_view> def) {
  if (def) RememberDefault(key, kConfigString, TextBytes(*def));
  const ConfigEntry* e = Find(key);
  if (e && e->type == kConfigString) {
    dest.assign(StoredText(*e));
  } else if (e && e->type == kConfigWideString) {
    dest = Utf16ToUtf8(StoredWide(*e));
  } else if (def && def->data() != dest.data()) {
    dest.assign(*def);
  }
}

std::string ConfigStore::GetString(std::string_view key, std::string_view def) {
  std::string out;
  GetString(key, out, def);
  return out;
}

void ConfigStore::SetString(std::string_view key, std::string_view value) { Set(key, kConfigString, TextBytes(value)); }

// Mirrors GetString with the conversion reversed: a code 6 value is taken as it is and a code 2
// value goes through WidenText.
void ConfigStore::GetWideString(std::string_view key, std::u16string& dest, std::optional<std::u16string_view> def) {
  if (def) RememberDefault(key, kConfigWideString, WideBytes(*def));
  const ConfigEntry* e = Find(key);
  if (e && e->type == kConfigWideString) {
    dest = StoredWide(*e);
  } else if (e && e->type == kConfigString) {
    dest = WidenText(StoredText(*e));
  } else if (def && def->data() != dest.data()) {
    dest.assign(*def);
  }
}

std::u16string ConfigStore::GetWideString(std::string_view key, std::u16string_view def) {
  std::u16string out;
  GetWideString(key, out, def);
  return out;
}

void ConfigStore::SetWideString(std::string_view key, std::u16string_view value) {
  Set(key, kConfigWideString, WideBytes(value));
}

size_t ConfigStore::GetBlob(std::string_view key, std::span<uint8_t> buffer) {
  // Must run before the memcpy below, while buffer still holds the caller's default.
  RememberDefault(key, kConfigBlob, buffer);
  const ConfigEntry* e = Find(key);
  // A block larger than the buffer is refused whole, not cut: 20 stored bytes and a 16-byte buffer
  // give 0. With 8 stored bytes the result is 8 and the rest of the buffer keeps its content. An
  // empty block looks the same as a missing one.
  if (!e || e->type != kConfigBlob || e->value.size() > buffer.size() || e->value.empty()) return 0;
  std::memcpy(buffer.data(), e->value.data(), e->value.size());
  return e->value.size();
}

void ConfigStore::SetBlob(std::string_view key, std::span<const uint8_t> bytes) { Set(key, kConfigBlob, bytes); }

void ConfigStore::Remove(std::string_view key) {
  auto it = entryIndex_.find(std::string(StoredKey(key)));
  if (it == entryIndex_.end()) return;
  size_t at = it->second;
  entryIndex_.erase(it);
  // Removing the first of A, B, C moves C to position 0 and points its index there. The last entry
  // skips this, because the assignment to entryIndex_ would put the key just erased back in.
  if (at + 1 != entries_.size()) {
    entries_[at] = std::move(entries_.back());
    entryIndex_[entries_[at].key] = at;
  }
  entries_.pop_back();
}

// Restores the type along with the value. Keys without a stored entry are not created, and entries
// without a remembered default keep their value.
void ConfigStore::ResetToDefaults() {
  for (const auto& d : defaults_) {
    if (ConfigEntry* e = FindMutable(d.key)) {
      e->type = d.type;
      e->value = d.value;
    }
  }
}

std::string ConfigTypeName(uint8_t type) {
  switch (type) {
    case kConfigInt:
      return "int";
    case kConfigString:
      return "string";
    case kConfigDouble:
      return "double";
    case kConfigInt64:
      return "int64";
    case kConfigWideString:
      return "wstring";
    case kConfigBlob:
      return "blob";
    default:
      // An unknown code stays visible in listings, for example "type4".
      return "type" + std::to_string(type);
  }
}

std::string FormatConfigValue(const ConfigEntry& e) {
  char buffer[64];
  switch (e.type) {
    case kConfigInt:
      // A value of the wrong size leaves the switch and is shown as hex below, instead of being
      // read past its end.
      if (e.value.size() != 4) break;
      return std::to_string(static_cast<int32_t>(ReadLe(e.value, 4)));
    case kConfigInt64:
      if (e.value.size() != 8) break;
      return std::to_string(static_cast<int64_t>(ReadLe(e.value, 8)));
    case kConfigDouble: {
      if (e.value.size() != 8) break;
      uint64_t bits = ReadLe(e.value, 8);
      double v;
      std::memcpy(&v, &bits, 8);
      // Seventeen significant digits are enough to recover the same double, so 0.1 prints as
      // 0.10000000000000001.
      std::snprintf(buffer, sizeof buffer, "%.17g", v);
      return buffer;
    }
    case kConfigString:
      return std::string(StoredText(e));
    case kConfigWideString:
      return Utf16ToUtf8(StoredWide(e));
    default:
      break;
  }
  // Reached by blobs, unknown types and numbers of the wrong size: bytes 0A FF give "0aff", no
  // bytes give an empty string.
  std::string hex;
  for (uint8_t b : e.value) {
    std::snprintf(buffer, sizeof buffer, "%02x", b);
    hex += buffer;
  }
  return hex;
}

}  // namespace vantor
