#include "gamedata/images/map_minimap.h"

#include "gamedata/images/game_image.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {

std::string VersionMinimapName(std::string_view versionText) {
  return std::string(kFallbackMinimapName) + "_" + std::string(versionText);
}

bool ImportMapMinimap(const FileSource& map, ResourceSink& sink, std::string_view versionText, std::string* error) {
  std::optional<Image> minimap = LoadGameImageFromArchive(map, "war3mapMap.blp");
  if (!minimap) minimap = LoadGameImageFromArchive(map, "war3mapMap.tga");
  if (!minimap || minimap->empty()) {
    if (error) *error = "the map has no minimap picture (war3mapMap.blp) that can be read";
    return false;
  }
  if (minimap->width > 256 || minimap->height > 256) FitImage(*minimap, 256, 256);
  const std::string name = "images\\" + VersionMinimapName(versionText) + ".bin";
  if (!sink.writeFile(name, EncodeRawRgb(*minimap))) {
    if (error) *error = "cannot write " + name;
    return false;
  }
  return true;
}

}  // namespace vantor
