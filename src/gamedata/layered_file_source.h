#pragma once
// A stack of file sources searched from the top down, the way the game searches its archives:
// the game's archives at the bottom, a map on top. Each layer is asked first for the name under
// the prefix folder ("Custom_V1\Units\ItemData.slk", the game's overrides for custom games) and
// then for the plain name, before the next layer down is asked; a layer of several archives (the
// game's) asks each of its archives for both names in turn. So a map's file, or a prefixed
// override, replaces the game's own file of the same name. Only a missing file sends the search
// down: a damaged one is reported as damaged, never replaced by the game's copy.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/file_source.h"

namespace vantor {

// The prefix folder of custom games' overrides inside the game's archives.
inline constexpr std::string_view kCustomGamePrefix = "Custom_V1";

class LayeredFileSource : public FileSource {
 public:
  explicit LayeredFileSource(std::string prefix = std::string(kCustomGamePrefix)) : prefix_(std::move(prefix)) {}

  // Adds a layer on top of the ones added before. The source must outlive this object.
  // searchPrefix false: the layer is asked for the plain name only (an archive set that
  // searches its own prefix folder).
  void addLayer(const FileSource& source, bool searchPrefix = true) { layers_.push_back({&source, searchPrefix}); }
  // Adds a layer that this object owns.
  void addOwnedLayer(std::unique_ptr<FileSource> source, bool searchPrefix = true) {
    layers_.push_back({source.get(), searchPrefix});
    owned_.push_back(std::move(source));
  }
  size_t layerCount() const { return layers_.size(); }

  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  FileRead readFileChecked(std::string_view name, std::vector<uint8_t>& out) const override;
  std::vector<std::string> listFiles() const override;

 private:
  std::string prefix_;
  struct Layer {
    const FileSource* source;
    bool searchPrefix;
  };
  std::vector<Layer> layers_;
  std::vector<std::unique_ptr<FileSource>> owned_;
};

}  // namespace vantor
