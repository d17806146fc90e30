#include "gamedata/overlay_resource_archive.h"

#include <algorithm>

#include "core/text.h"

namespace vantor {

namespace {
// Stamps of written files are kept apart from the base's, so a file written here always reads
// as changed.
constexpr uint64_t kWrittenStamp = uint64_t{1} << 63;
}  // namespace

bool OverlayResourceArchive::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  if (written_.fileStamp(name) != 0) return written_.readFile(name, out);
  return base_.readFile(name, out);
}

std::vector<std::string> OverlayResourceArchive::listFiles() const {
  std::vector<std::string> names = base_.listFiles();
  for (const std::string& name : written_.listFiles()) {
    const bool listed =
        std::any_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsNoCase(n, name); });
    if (!listed) names.push_back(name);
  }
  return names;
}

bool OverlayResourceArchive::writeFile(std::string_view name, const std::vector<uint8_t>& data) {
  return written_.writeFile(name, data);
}

uint64_t OverlayResourceArchive::fileStamp(std::string_view name) const {
  if (uint64_t stamp = written_.fileStamp(name)) return kWrittenStamp | stamp;
  return base_.fileStamp(name);
}

}  // namespace vantor
