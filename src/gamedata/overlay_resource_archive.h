#pragma once
// A resource archive that reads through to another one and keeps its own writes in memory: the
// data files a command-line run builds or copies for a replay are used for that run and never
// change the user's resources on disk.

#include "gamedata/resource_archive.h"

namespace vantor {

class OverlayResourceArchive : public ResourceArchive {
 public:
  // The base must outlive this object; it is only read.
  explicit OverlayResourceArchive(const ResourceArchive& base) : base_(base) {}

  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  std::vector<std::string> listFiles() const override;
  bool writeFile(std::string_view name, const std::vector<uint8_t>& data) override;
  uint64_t fileStamp(std::string_view name) const override;

 private:
  const ResourceArchive& base_;
  MemoryResourceArchive written_;
};

}  // namespace vantor
