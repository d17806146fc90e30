#pragma once
// The minimap behind the timeline. A DotA map carries its own (war3mapMap.blp); when a version's
// tables are generated from the map, that picture is kept beside them in the resource archive as
// "images\dota_map_<version>.bin". Versions without one show "dota_map", a plain drawing of the
// three lanes that comes with the program.

#include <string>
#include <string_view>

#include "gamedata/file_source.h"

namespace vantor {

class ResourceSink;

inline constexpr std::string_view kFallbackMinimapName = "dota_map";

// The icon store name of a version's own minimap: "dota_map_6.60b".
std::string VersionMinimapName(std::string_view versionText);

// Decodes the map's war3mapMap.blp (or .tga) and writes it as the version's minimap, at most
// 256 x 256 pixels. False with a reason when the map has no readable minimap or the file cannot
// be written.
bool ImportMapMinimap(const FileSource& map, ResourceSink& sink, std::string_view versionText, std::string* error);

}  // namespace vantor
