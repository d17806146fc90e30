#pragma once
// FileSource over Vantor's MPQ library: one archive (a map, resources.mpq) or an archive set
// (the game's archives). Names use '\' ('/' is accepted too) and match without regard to case,
// as MPQ name hashes ignore case.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "gamedata/file_source.h"
#include "mpq/mpq.h"

namespace vantor {

// Names that Warcraft III maps and the game's archives are known to hold. Archives without a
// list file can be listed only through names known in advance.
const std::vector<std::string>& KnownGameFileNames();

class MpqFileSource : public FileSource {
 public:
  // Reads through an archive or a set that the caller keeps open (in `lib`).
  MpqFileSource(MpqLibrary& lib, MpqArchive* archive);
  MpqFileSource(MpqLibrary& lib, MpqArchiveSet* set);
  ~MpqFileSource() override;

  // Opens an archive (a map file, resources.mpq) read-only, owning its own library object. An
  // error with the library's text for its code (MpqErrorText) when it cannot be opened.
  static Result<std::unique_ptr<MpqFileSource>> OpenArchive(const std::filesystem::path& path);

  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  // A file the archive (or set) lacks is missing; one it holds that cannot be decoded is damaged,
  // with lastError() telling why.
  FileRead readFileChecked(std::string_view name, std::vector<uint8_t>& out) const override;
  FileRead readFileUnderPrefix(std::string_view prefix, std::string_view name,
                               std::vector<uint8_t>& out) const override;
  // Names from the list file(s) and every known name that is present.
  std::vector<std::string> listFiles() const override;

  struct PrivateTag {};
  explicit MpqFileSource(PrivateTag) {}

  MpqLibrary& library() const { return *lib_; }
  MpqArchive* archive() const { return archive_; }
  // Why the last readFile failed, in the library's words (MpqErrorText of its code).
  Error lastError() const { return Error(MpqErrorText(lastError_)); }

 private:
  FileRead readOpened(MpqFile* file, std::vector<uint8_t>& out) const;

  std::unique_ptr<MpqLibrary> ownedLib_;
  MpqLibrary* lib_ = nullptr;
  MpqArchive* archive_ = nullptr;
  MpqArchiveSet* set_ = nullptr;
  mutable int lastError_ = 0;
};

}  // namespace vantor
