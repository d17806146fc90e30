#pragma once
// The program's resource archive (resources.mpq): where the DotA data files live. Reading goes
// through the FileSource questions ("give me this file", "which files do you have"); the data
// tables also write files into it (new versions' data) and need to notice when a file they
// loaded earlier has been rewritten. Names use '\' as inside MPQ archives and are matched
// without regard to case.
//
// Implementations must allow concurrent calls from several threads (replays of a library are
// loaded on several threads and share one archive).

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/file_source.h"

namespace vantor {

class ResourceArchive : public FileSource {
 public:
  // Creates or replaces the file with the given content. A reader never sees a half-written
  // file. False when the file cannot be written (the old content then stays).
  virtual bool writeFile(std::string_view name, const std::vector<uint8_t>& data) = 0;
  // A value that changes whenever the file's content is replaced, through this object or
  // (where the medium allows noticing it) by someone else; 0 when the file does not exist.
  virtual uint64_t fileStamp(std::string_view name) const = 0;
};

// A plain folder standing for the archive: "dota\6.70c.txt" is <root>/dota/6.70c.txt. Existing
// folders and files are matched without regard to case; new ones are created as named. Names
// with "." or ".." components or empty names are refused, so no name leaves the folder.
class DirectoryResourceArchive : public ResourceArchive {
 public:
  explicit DirectoryResourceArchive(std::filesystem::path root);
  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  std::vector<std::string> listFiles() const override;
  bool writeFile(std::string_view name, const std::vector<uint8_t>& data) override;
  uint64_t fileStamp(std::string_view name) const override;
  const std::filesystem::path& root() const { return root_; }

 private:
  // The existing path for a name (case-insensitive per component); empty when missing.
  std::filesystem::path findExisting(std::string_view name) const;

  std::filesystem::path root_;
  DirectoryFileSource reader_;
  mutable std::mutex mutex_;
  std::map<std::string, uint64_t> writes_;  // lower-case name -> writes through this object
};

// An archive held in memory (tests, fuzzing, tools that assemble an archive before writing it).
class MemoryResourceArchive : public ResourceArchive {
 public:
  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  std::vector<std::string> listFiles() const override;
  bool writeFile(std::string_view name, const std::vector<uint8_t>& data) override;
  uint64_t fileStamp(std::string_view name) const override;
  bool writeText(std::string_view name, std::string_view text);
  bool removeFile(std::string_view name);
  // How many times readFile has been called for the name (any case).
  int readCount(std::string_view name) const;

 private:
  struct Entry {
    std::string name;  // as first written
    std::vector<uint8_t> data;
    uint64_t stamp = 0;
  };
  const Entry* find(std::string_view name) const;

  mutable std::mutex mutex_;
  std::vector<Entry> files_;  // in the order first written; listFiles keeps it
  mutable std::map<std::string, int> reads_;  // keyed by lower-case name
  uint64_t nextStamp_ = 1;
};

}  // namespace vantor
