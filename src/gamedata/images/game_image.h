#pragma once
// Pictures from the game's archives, and the minimap with its icons.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gamedata/file_source.h"
#include "gamedata/images/image.h"

namespace vantor {

// Reads a game picture through an archive set (or a folder standing in for one). When the name
// is missing, its four-character extension is replaced by ".blp" (or ".blp" is appended when it
// has none) and it is tried again: object data often names ".tga" art that ships as ".blp".
// The file is decoded as BLP, or else as TGA. The error names the file ("there is no x.blp",
// "x.blp: the BLP header is cut short (90 of 156 bytes)").
Result<Image> LoadGameImage(const FileSource& archives, std::string_view name);
// The same on a single archive, where ".blp" only replaces an existing four-character extension.
Result<Image> LoadGameImageFromArchive(const FileSource& archive, std::string_view name);

// The three icon pictures of the minimap, loaded once from the game's main archive and kept by
// whoever draws minimaps. A missing picture disables its kind of icon.
struct MinimapIcons {
  std::optional<Image> goldMine;
  std::optional<Image> neutralBuilding;
  std::optional<Image> startLocation;
};
MinimapIcons LoadMinimapIcons(const FileSource& war3Archive);

// Draws the icons listed in a map's "war3map.mmp" onto its minimap: u32 version, u32 count,
// then per icon u32 kind (0 gold mine, 1 neutral building, 2 start location), x, y (0-255
// across the map) and a colour (A, R, G, B from the high byte down) that tints start locations.
// Returns false when the list is cut short (the icons read before are drawn).
bool DrawMinimapIcons(Image& minimap, std::span<const uint8_t> mmpFile, const MinimapIcons& icons);

}  // namespace vantor
