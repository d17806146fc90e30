#pragma once
// Two resource archives seen as one: the user's own (in the data folder, where new versions'
// data are written) over the one that comes with the program (read only). A file of the upper
// archive hides the lower one's file of the same name.

#include <memory>

#include "gamedata/resource_archive.h"

namespace vantor {

class LayeredResourceArchive : public ResourceArchive {
 public:
  LayeredResourceArchive(std::unique_ptr<ResourceArchive> upper, std::unique_ptr<ResourceArchive> lower);
  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  // The names of both archives, each once (any case), the upper archive's first.
  std::vector<std::string> listFiles() const override;
  // Writes go to the upper archive.
  bool writeFile(std::string_view name, const std::vector<uint8_t>& data) override;
  uint64_t fileStamp(std::string_view name) const override;

 private:
  std::unique_ptr<ResourceArchive> upper_;
  std::unique_ptr<ResourceArchive> lower_;
};

}  // namespace vantor
