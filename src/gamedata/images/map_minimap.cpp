/*
 * Finds, decodes and keeps the small map picture drawn behind the timeline. LoadMapMinimap reads
 * it from an opened map, and both other paths build on it. ImportMapMinimap stores the result
 * under the name that FindTimelineMinimap later asks the icon store for, so both must form that
 * name with VersionMinimapName.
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

Result<Image> LoadMapMinimap(const FileSource& map) {
  constexpr const char* kNone = "the map has no minimap picture (war3mapMap.blp) that can be read";
  Result<Image> minimap = LoadGameImageFromArchive(map, "war3mapMap.blp");
  if (!minimap) minimap = LoadGameImageFromArchive(map, "war3mapMap.tga");
  if (minimap && !minimap->empty()) return minimap;
  // A picture that is there but cannot be decoded says why.
  for (const char* name : {"war3mapMap.blp", "war3mapMap.tga"})
    if (map.hasFile(name)) {
      // Decoded again only to get the message, because the second attempt above overwrites the
      // first one's error. With both files present, the .blp's reason is the one reported.
      Result<Image> broken = LoadGameImageFromArchive(map, name);
      return Error(std::string(kNone) + ": " +
                   (broken ? std::string(name) + " has no pixels" : broken.error().message()));
    }
  return Error(kNone);
}

std::optional<Image> FindTimelineMinimap(std::string_view mapPath, const std::filesystem::path& warPath,
                                         const IconStore& icons, std::string_view versionText) {
  // A step that fails here, from finding the map to decoding its picture, drops its error and
  // falls through to the stored pictures.
  if (!warPath.empty()) {
    if (auto path = FindReplayMap(mapPath, warPath)) {
      if (auto map = OpenMapFiles(*path)) {
        if (Result<Image> minimap = LoadMapMinimap(**map)) return std::move(*minimap);
      }
    }
  }
  if (const Image* kept = icons.iconPicture(VersionMinimapName(versionText)); kept && !kept->empty()) return *kept;
  if (const Image* fallback = icons.iconPicture(kFallbackMinimapName); fallback && !fallback->empty()) return *fallback;
  return std::nullopt;
}

Result<void> ImportMapMinimap(const FileSource& map, ResourceSink& sink, std::string_view versionText) {
  Result<Image> minimap = LoadMapMinimap(map);
  if (!minimap) return minimap.error();
  // Only larger pictures are fitted; one of 128 x 128 is stored at its own size.
  if (minimap->width > 256 || minimap->height > 256) FitImage(*minimap, 256, 256);
  const std::string name = "images\\" + VersionMinimapName(versionText) + ".bin";
  if (!sink.writeFile(name, EncodeRawRgb(*minimap))) return Error("cannot write " + name);
  return {};
}

}  // namespace vantor
