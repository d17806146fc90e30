#pragma once
// The small DotA data fixtures under tests/analysis/fixtures (see its README.md).

#include <filesystem>

#include "gamedata/resource_archive.h"

namespace vantor::test {

// tests/analysis/fixtures/resources: a folder laid out as inside resources.mpq.
std::filesystem::path DotaFixtureResources();

// Copies every file under folder into the archive, named with '\' as inside an archive
// ("dota\6.84.txt"). False when a file cannot be read.
bool FillArchiveFromFolder(ResourceArchive& archive, const std::filesystem::path& folder);

}  // namespace vantor::test
