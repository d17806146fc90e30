#pragma once
// The settings store: a typed key/value list kept in the binary file "config.cfg" in the data
// folder. The file has no header and no checksum, little-endian throughout:
//
//   int32 count
//   count times: uint8 key length, key bytes (no terminator), uint8 type code,
//                int32 value size, value bytes (absent when the size is 0)
//
// Entries are written in list order, so a file read and written again is the same byte for byte.
// Files move between installations, so the layout never changes.
//
// Every get operation first remembers the default it was given (the first default per key in
// this run); ResetToDefaults writes those remembered defaults over the stored entries.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantor {

// Type codes of config.cfg entries (4 is not used). Settings use Int, String, WideString, Blob.
enum ConfigType : uint8_t {
  kConfigInt = 1,         // int32, 4 bytes
  kConfigString = 2,      // 8-bit (UTF-8) text with its terminating NUL
  kConfigDouble = 3,      // IEEE double, 8 bytes
  kConfigInt64 = 5,       // int64, 8 bytes
  kConfigWideString = 6,  // UTF-16LE text with its terminating 0 unit
  kConfigBlob = 7,        // any bytes
};

struct ConfigEntry {
  std::string key;  // at most kMaxConfigKeyLength bytes, compared byte for byte
  uint8_t type = 0;
  std::vector<uint8_t> value;
};

inline constexpr size_t kMaxConfigKeyLength = 255;
// Settings are a few kilobytes; a larger config.cfg is not one.
inline constexpr size_t kMaxConfigFileSize = size_t{16} << 20;

struct ConfigLoadResult {
  bool found = false;     // the file existed and could be read
  bool complete = false;  // every announced entry was read in full
  size_t entries = 0;     // entries kept
  // A damaged file (cut off, impossible sizes, bytes after the last entry) is copied aside
  // before anything can overwrite it: the copy's path, "" when the file was sound.
  std::filesystem::path keptAs;
};

class ConfigStore {
 public:
  static constexpr const char* kFileName = "config.cfg";

  // folder: the data folder holding config.cfg. An empty folder gives a store without a file
  // (Load finds nothing, Save fails), useful for tests and for parsing bytes.
  explicit ConfigStore(std::filesystem::path folder = {});

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path file() const { return folder_ / kFileName; }

  // Replaces the entries with those of config.cfg. A missing or unreadable file leaves the store
  // empty; a truncated or damaged file keeps the entries read completely before the damage, and
  // is copied to config.cfg.damaged (.damaged.1, ...) first. Temporary files of saves that were
  // killed midway are removed.
  ConfigLoadResult Load();
  // Writes every entry to config.cfg through a temporary file renamed over the old one, so a
  // failed save leaves the previous file intact. False when the file could not be written.
  bool Save() const;

  // The same two steps on bytes in memory.
  ConfigLoadResult LoadFromBytes(std::span<const uint8_t> data);
  std::vector<uint8_t> SaveToBytes() const;

  // Typed access. A get returns the stored value when the key exists with the matching code and
  // a value of the right size, else the default.
  int32_t GetInt(std::string_view key, int32_t def);
  void SetInt(std::string_view key, int32_t value);
  int64_t GetInt64(std::string_view key, int64_t def);
  void SetInt64(std::string_view key, int64_t value);
  double GetDouble(std::string_view key, double def);
  void SetDouble(std::string_view key, double value);

  // 8-bit text. A wide (code 6) entry is converted to UTF-8. When the key is absent or of another
  // type, dest receives def; with no default dest is left as it is.
  void GetString(std::string_view key, std::string& dest, std::optional<std::string_view> def);
  std::string GetString(std::string_view key, std::string_view def);
  void SetString(std::string_view key, std::string_view value);

  // UTF-16 text. An 8-bit (code 2) entry is widened: as UTF-8 when it is valid UTF-8, else byte
  // by byte (texts written by an old Windows installation in its 8-bit code page).
  void GetWideString(std::string_view key, std::u16string& dest, std::optional<std::u16string_view> def);
  std::u16string GetWideString(std::string_view key, std::u16string_view def);
  void SetWideString(std::string_view key, std::u16string_view value);

  // Copies the stored block into buffer and returns its size when the key exists with code 7
  // and the block fits; otherwise returns 0 and leaves buffer untouched. The buffer's current
  // content is the default remembered for ResetToDefaults.
  size_t GetBlob(std::string_view key, std::span<uint8_t> buffer);
  void SetBlob(std::string_view key, std::span<const uint8_t> bytes);

  // Deletes the entry; the last entry moves into its place.
  void Remove(std::string_view key);
  // Overwrites every stored entry that has a remembered default with that default.
  void ResetToDefaults();

  // Raw access (the command line, tests).
  const ConfigEntry* Find(std::string_view key) const;
  // The remembered default of a key, if any get has read it.
  const ConfigEntry* FindDefault(std::string_view key) const;
  void Set(std::string_view key, uint8_t type, std::span<const uint8_t> value);
  const std::vector<ConfigEntry>& entries() const { return entries_; }
  const std::vector<ConfigEntry>& defaults() const { return defaults_; }
  void Clear();

 private:
  void RememberDefault(std::string_view key, uint8_t type, std::span<const uint8_t> value);

  std::filesystem::path folder_;
  size_t trailingBytes_ = 0;  // bytes after the last announced entry in the last load
  ConfigEntry* FindMutable(std::string_view key);

  std::vector<ConfigEntry> entries_;
  std::vector<ConfigEntry> defaults_;
  // Positions in entries_ and defaults_ by key, so that a file of many entries loads in linear
  // time.
  std::unordered_map<std::string, size_t> entryIndex_;
  std::unordered_map<std::string, size_t> defaultIndex_;
};

// Text forms of stored values, for listings: type name and value ("int 2000", "string ...").
std::string ConfigTypeName(uint8_t type);
std::string FormatConfigValue(const ConfigEntry& entry);

}  // namespace vantor
