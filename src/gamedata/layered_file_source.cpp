#include "gamedata/layered_file_source.h"

#include <set>

#include "core/text.h"

namespace vantor {

bool LayeredFileSource::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  std::string prefixed;
  if (!prefix_.empty()) prefixed = prefix_ + "\\" + std::string(name);
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    if (it->searchPrefix && !prefixed.empty() && it->source->readFile(prefixed, out)) return true;
    if (it->source->readFile(name, out)) return true;
  }
  return false;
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
