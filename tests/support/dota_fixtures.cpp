/*
 * Locates the fixture folder from a compile-time source path and copies folders into an archive,
 * file by file.
 */
#include "support/dota_fixtures.h"

#include "gamedata/file_source.h"

namespace vantor::test {

std::filesystem::path DotaFixtureResources() {
  return std::filesystem::path(VANTOR_SOURCE_DIR) / "tests" / "analysis" / "fixtures" / "resources";
}

bool FillArchiveFromFolder(ResourceArchive& archive, const std::filesystem::path& folder) {
  DirectoryFileSource source(folder);
  for (const auto& name : source.listFiles()) {
    std::vector<uint8_t> bytes;
    // Files copied before a failure stay in the archive.
    if (!source.readFile(name, bytes) || !archive.writeFile(name, bytes)) return false;
  }
  return true;
}

}  // namespace vantor::test
