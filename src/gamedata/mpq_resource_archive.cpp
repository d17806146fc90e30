/*
 * Reads, lists, adds and compacts files in one MPQ archive on disk, using a library object of its
 * own. Open must succeed before the other calls, which rely on a non-null archive handle. They
 * share that handle and the write counts under one mutex, and fileStamp turns those counts into
 * change stamps.
 */
#include "gamedata/mpq_resource_archive.h"

#include <system_error>

#include "core/text.h"

namespace vantor {

Result<std::unique_ptr<MpqResourceArchive>> MpqResourceArchive::Open(const std::filesystem::path& path, bool create) {
  std::error_code ec;
  // The open mode below creates a missing archive, so without this check a mistyped path would
  // leave a new one behind.
  if (!create && !std::filesystem::is_regular_file(path, ec)) return Error("No resource archive at " + path.string());
  std::unique_ptr<MpqResourceArchive> archive(new MpqResourceArchive());
  archive->lib_ = std::make_unique<MpqLibrary>();
  MpqInit(*archive->lib_);
  // Opened for writing: data files of new versions are added to it.
  archive->archive_ = MpqOpenArchive(*archive->lib_, path, kMpqOpenOrCreate);
  if (!archive->archive_)
    return Error("Cannot open " + path.string() + ": " + MpqErrorText(MpqLastError(*archive->lib_)));
  return archive;
}

MpqResourceArchive::~MpqResourceArchive() {
  // Runs before the members are destroyed, so the library object still exists here; the handle is
  // null after a failed Open.
  if (archive_) MpqCloseArchive(archive_);
}

bool MpqResourceArchive::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  std::lock_guard lock(mutex_);
  MpqFileHandle file(MpqOpenFile(archive_, name, kMpqRead));
  if (!file) return false;
  return MpqReadAll(file.get(), out);
}

std::vector<std::string> MpqResourceArchive::listFiles() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  const uint32_t slots = MpqHashTableSize(archive_);
  for (uint32_t slot = 0; slot < slots; ++slot) {
    if (!MpqEntryInUse(archive_, slot)) continue;
    if (auto name = MpqEntryName(archive_, slot); name && !name->empty()) names.push_back(*name);
  }
  return names;
}

bool MpqResourceArchive::writeFile(std::string_view name, const std::vector<uint8_t>& data) {
  std::lock_guard lock(mutex_);
  MpqFile* file = MpqOpenFile(archive_, name, kMpqWriteNew);
  if (!file) return false;
  bool ok = MpqWrite(file, data) == data.size();
  // The close comes first in the expression so that it runs even after a short write.
  ok = MpqCloseFile(file) == kMpqOk && ok;
  if (!ok) return false;
  ++writes_[AsciiLowerCopy(name)];
  MpqWriteListfile(archive_);
  return true;
}

uint64_t MpqResourceArchive::fileStamp(std::string_view name) const {
  std::lock_guard lock(mutex_);
  if (MpqFindFile(archive_, name) < 0) return 0;
  auto it = writes_.find(AsciiLowerCopy(name));
  // A present file never written here gives 1, and after two successful writes 3; 0 is kept for
  // absence.
  return 1 + (it == writes_.end() ? 0 : it->second);
}

bool MpqResourceArchive::compact() {
  std::lock_guard lock(mutex_);
  return MpqCompactArchive(archive_) == kMpqOk;
}

}  // namespace vantor
