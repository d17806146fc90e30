#pragma once
// The minimap behind the timeline. A DotA map carries its own (war3mapMap.blp); when a version's
// tables are generated from the map, that picture is kept beside them in the resource archive as
// "images\dota_map_<version>.bin". Versions without one show "dota_map", a plain drawing of the
// three lanes that comes with the program.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "gamedata/file_source.h"
#include "gamedata/images/image.h"

namespace vantor {

class ResourceSink;
class IconStore;

inline constexpr std::string_view kFallbackMinimapName = "dota_map";

// The icon store name of a version's own minimap: "dota_map_6.60b".
std::string VersionMinimapName(std::string_view versionText);

// Decodes the map's war3mapMap.blp (or .tga) and writes it as the version's minimap, at most
// 256 x 256 pixels. An error when the map has no readable minimap or the file cannot be written.
Result<void> ImportMapMinimap(const FileSource& map, ResourceSink& sink, std::string_view versionText);

// The map's own minimap (war3mapMap.blp, else war3mapMap.tga); an error when it has none or it
// cannot be decoded.
Result<Image> LoadMapMinimap(const FileSource& map);

// The minimap the timeline draws on: the replay's map found under the game folder (`warPath`)
// with its own minimap, else the version's kept minimap, else "dota_map". Nothing when the icon
// store holds neither.
std::optional<Image> FindTimelineMinimap(std::string_view mapPath, const std::filesystem::path& warPath,
                                         const IconStore& icons, std::string_view versionText);

}  // namespace vantor
