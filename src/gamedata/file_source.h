#pragma once
// A named-file source: where game data files come from. An MPQ archive set, a single archive,
// or a plain folder laid out as inside the game's archives (tests, unpacked data) all answer the
// same two questions: "give me this file" and "which files do you have". Names use '\' as in
// MPQ archives and are matched without regard to case.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// The outcome of reading a file: read, not there, or there but unreadable (a damaged archive
// entry). Only a missing file lets a search go on to the next place.
enum class FileRead { kOk, kMissing, kDamaged };

class FileSource {
 public:
  virtual ~FileSource() = default;
  // Reads the whole file into out (replacing its content). False when the source has no such
  // file or it cannot be read.
  virtual bool readFile(std::string_view name, std::vector<uint8_t>& out) const = 0;
  // readFile telling a missing file from a damaged one. Sources that cannot tell the two apart
  // report every failure as missing.
  virtual FileRead readFileChecked(std::string_view name, std::vector<uint8_t>& out) const {
    return readFile(name, out) ? FileRead::kOk : FileRead::kMissing;
  }
  // The file under the prefix folder ("Custom_V1\Units\ItemData.slk"), else under its plain
  // name, as the game looks for its overrides. A source made of several archives asks both names
  // of each archive before the next one.
  virtual FileRead readFileUnderPrefix(std::string_view prefix, std::string_view name, std::vector<uint8_t>& out) const;
  // The names this source can list (an archive without a list file may hold more).
  virtual std::vector<std::string> listFiles() const = 0;
  bool hasFile(std::string_view name) const {
    std::vector<uint8_t> ignored;
    return readFile(name, ignored);
  }
};

// A folder whose sub-folders stand for the '\'-separated paths inside an archive.
// Lookups ignore case in every path component.
class DirectoryFileSource : public FileSource {
 public:
  explicit DirectoryFileSource(std::filesystem::path root);
  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  std::vector<std::string> listFiles() const override;

 private:
  std::filesystem::path root_;
};

// Splits a '\'- or '/'-separated archive name into its parts, dropping empty ones. False when a
// part is "." or ".." (the name could leave its folder) or there is no part at all.
bool SplitArchiveName(std::string_view name, std::vector<std::string>& parts);

// The entry of dir called part: the exact spelling when it exists, else one whose name differs
// only in case; empty when there is none.
std::filesystem::path FindChildNoCase(const std::filesystem::path& dir, std::string_view part);

// Reads a whole regular disk file of at most kMaxWholeFileSize bytes (the game's largest archive
// is far below); false when it cannot be opened or read, is no regular file or is larger.
inline constexpr size_t kMaxWholeFileSize = size_t{512} << 20;
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out);

}  // namespace vantor
