#include "gamedata/layered_file_source.h"

#include <set>

#include "core/text.h"

namespace vantor {

bool LayeredFileSource::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  return readFileChecked(name, out) == FileRead::kOk;
}

FileRead LayeredFileSource::readFileChecked(std::string_view name, std::vector<uint8_t>& out) const {
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    // A layer of several archives (the game's) answers archive by archive, prefix first.
    FileRead r =
        it->searchPrefix ? it->source->readFileUnderPrefix(prefix_, name, out) : it->source->readFileChecked(name, out);
    if (r != FileRead::kMissing) return r;  // a damaged file is not replaced by a lower one
  }
  return FileRead::kMissing;
}

std::vector<std::string> LayeredFileSource::listFiles() const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    for (auto& name : it->source->listFiles()) {
      if (seen.insert(AsciiLowerCopy(name)).second) names.push_back(std::move(name));
    }
  }
  return names;
}

}  // namespace vantor
