#pragma once
// The resource archive over Vantor's MPQ library: resources.mpq opened for reading and writing.
// The program holds it open from start-up to shutdown and is its only writer, so a file's
// stamp is the count of writes made through this object. Calls are serialised by a lock, as
// one MPQ library object must not be used from two threads at once.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/error.h"
#include "gamedata/resource_archive.h"
#include "mpq/mpq.h"

namespace vantor {

class MpqResourceArchive : public ResourceArchive {
 public:
  // Opens the archive read-write (creating it when create is set and it is missing). An error
  // when it cannot be opened.
  static Result<std::unique_ptr<MpqResourceArchive>> Open(const std::filesystem::path& path, bool create = false);
  ~MpqResourceArchive() override;

  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  // The names kept in the archive, in hash table order.
  std::vector<std::string> listFiles() const override;
  // Stores the file compressed and rewrites the archive's list file.
  bool writeFile(std::string_view name, const std::vector<uint8_t>& data) override;
  uint64_t fileStamp(std::string_view name) const override;
  // Removes the space left by replaced files (a shutdown step).
  bool compact();

 private:
  MpqResourceArchive() = default;
  mutable std::mutex mutex_;
  std::unique_ptr<MpqLibrary> lib_;
  MpqArchive* archive_ = nullptr;
  std::map<std::string, uint64_t> writes_;  // lower-case name -> writes through this object
};

}  // namespace vantor
