/*
 * Joins two archives by asking the upper one first and the lower one when the upper gives nothing,
 * for reads and stamps alike. Listings merge both, with names compared in lower case, and writes
 * never reach the lower archive.
 */
#include "gamedata/layered_resource_archive.h"

#include <set>

#include "core/text.h"

namespace vantor {

LayeredResourceArchive::LayeredResourceArchive(std::unique_ptr<ResourceArchive> upper,
                                               std::unique_ptr<ResourceArchive> lower)
    : upper_(std::move(upper)), lower_(std::move(lower)) {}

bool LayeredResourceArchive::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  return upper_->readFile(name, out) || lower_->readFile(name, out);
}

std::vector<std::string> LayeredResourceArchive::listFiles() const {
  std::vector<std::string> names = upper_->listFiles();
  std::set<std::string> seen;
  for (const std::string& name : names) seen.insert(AsciiLowerCopy(name));
  for (std::string& name : lower_->listFiles())
    if (seen.insert(AsciiLowerCopy(name)).second) names.push_back(std::move(name));
  return names;
}

bool LayeredResourceArchive::writeFile(std::string_view name, const std::vector<uint8_t>& data) {
  return upper_->writeFile(name, data);
}

uint64_t LayeredResourceArchive::fileStamp(std::string_view name) const {
  // A file the upper archive gains later replaces the lower one's: the stamps must differ.
  if (uint64_t stamp = upper_->fileStamp(name)) return stamp | (uint64_t{1} << 63);
  // The top bit marks the source: stamp 1 from the upper archive becomes 2^63 + 1, from the lower
  // it stays 1, and 0 still means neither has the file.
  return lower_->fileStamp(name) & ~(uint64_t{1} << 63);
}

}  // namespace vantor
