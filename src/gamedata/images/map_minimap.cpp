/*
 * Reads a map's own preview picture, stores it under a name made from the version text, and picks
 * the best picture available for a timeline: the map's, the version's, then the general one.
 */
#include "gamedata/images/map_minimap.h"

#include "gamedata/game_files.h"
#include "gamedata/images/game_image.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {

std::string VersionMinimapName(std::string_view versionText) {
  return std::string(kFallbackMinimapName) + "_" + std::string(versionText);
}

std::optional<Image> LoadMapMinimap(const FileSource& map) {
  std::optional<Image> minimap = LoadGameImageFromArchive(map, "war3mapMap.blp");
  // The TGA is tried only when the BLP gives no picture.
  if (!minimap) minimap = LoadGameImageFromArchive(map, "war3mapMap.tga");
  if (!minimap || minimap->empty()) return std::nullopt;
  return minimap;
}

std::optional<Image> FindTimelineMinimap(std::string_view mapPath, const std::filesystem::path& warPath,
                                         const IconStore& icons, std::string_view versionText) {
  // Without a game folder the map cannot be searched for. A map that is not found, does not open
  // or has no picture also falls through to the stored pictures, which are returned as copies.
  if (!warPath.empty()) {
    if (auto path = FindReplayMap(mapPath, warPath)) {
      if (auto map = OpenMapFiles(*path, nullptr)) {
        if (auto minimap = LoadMapMinimap(*map)) return minimap;
      }
    }
  }
  if (const Image* kept = icons.iconPicture(VersionMinimapName(versionText)); kept && !kept->empty()) return *kept;
  if (const Image* fallback = icons.iconPicture(kFallbackMinimapName); fallback && !fallback->empty()) return *fallback;
  return std::nullopt;
}

bool ImportMapMinimap(const FileSource& map, ResourceSink& sink, std::string_view versionText, std::string* error) {
  std::optional<Image> minimap = LoadMapMinimap(map);
  if (!minimap) {
    if (error) *error = "the map has no minimap picture (war3mapMap.blp) that can be read";
    return false;
  }
  // Smaller pictures keep their size and are not centred on a canvas. The result can be ignored
  // because a 256 x 256 box is within the allowed bounds.
  if (minimap->width > 256 || minimap->height > 256) FitImage(*minimap, 256, 256);
  // The store finds this file by its base name once it has loaded it; only ".bin" is stripped, so
  // dots in the version text survive. Writing alone does not add it to an IconStore.
  const std::string name = "images\\" + VersionMinimapName(versionText) + ".bin";
  if (!sink.writeFile(name, EncodeRawRgb(*minimap))) {
    if (error) *error = "cannot write " + name;
    return false;
  }
  return true;
}

}  // namespace vantor
