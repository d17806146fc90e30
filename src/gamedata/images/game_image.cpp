/*
 * Loads pictures from a file source and blends icons onto a minimap. Both public loaders go
 * through LoadWithRetry, which finds the bytes under one of two names and hands them to
 * DecodeGameImage. LoadMinimapIcons uses the stricter loader to fill a MinimapIcons;
 * DrawMinimapIcons then walks the icon list, picks a picture from that struct by kind and passes
 * it to BlendIcon, which clips, tints and blends in place.
 */
#include "gamedata/images/game_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {
namespace {

// Looks only for a dot fourth from the end: "a.tga" passes, while "a.jpeg" counts as having no
// extension.
bool HasFourCharacterExtension(std::string_view name) { return name.size() >= 4 && name[name.size() - 4] == '.'; }

// BLP, else TGA. A file that says it is BLP1 and is not read as TGA either fails with the BLP
// decoder's reason.
Result<Image> DecodeGameImage(std::span<const uint8_t> file) {
  // BLP goes first because its signature rejects foreign files at once; a TGA file has none at its
  // start.
  Result<Image> blp = DecodeBlp(file);
  if (blp) return blp;
  Result<Image> tga = DecodeTga(file);
  if (!tga && file.size() >= 4 && std::memcmp(file.data(), "BLP1", 4) == 0) return blp;
  return tga;
}

Result<Image> LoadWithRetry(const FileSource& source, std::string_view name, bool appendWhenNoExtension) {
  std::vector<uint8_t> bytes;
  std::string read(name);
  if (!source.readFile(name, bytes)) {
    std::string other;
    if (HasFourCharacterExtension(name))
      other = std::string(name.substr(0, name.size() - 4)) + ".blp";
    else if (appendWhenNoExtension)
      other = std::string(name) + ".blp";
    else
      return Error("there is no " + read);
    if (!source.readFile(other, bytes)) return Error("there is no " + read + " nor " + other);
    read = other;
  }
  Result<Image> image = DecodeGameImage(bytes);
  // Names the file that was actually read, which after a retry is the ".blp" one.
  if (!image) return Error(read + ": " + image.error().message());
  return image;
}

// Blends one icon onto the minimap with its top-left corner at (left, top).
void BlendIcon(Image& minimap, const Image& icon, int64_t left, int64_t top, bool tint, uint32_t colour) {
  const uint32_t a = colour >> 24;
  const uint32_t r = (colour >> 16) & 255;
  const uint32_t g = (colour >> 8) & 255;
  const uint32_t b = colour & 255;
  // The tint names red, green and blue; the icon is brought into the minimap's channel order
  // after tinting.
  const bool iconRedFirst = icon.order == ChannelOrder::kRgb;
  const bool swap = icon.order != minimap.order;
  for (int y = 0; y < icon.height; ++y) {
    const int64_t my = top + y;
    if (my < 0 || my >= minimap.height) continue;
    for (int x = 0; x < icon.width; ++x) {
      const int64_t mx = left + x;
      if (mx < 0 || mx >= minimap.width) continue;
      const uint8_t* source = icon.pixel(x, y);
      uint32_t p[4] = {source[0], source[1], source[2], source[3]};
      if (tint) {
        // Red sits at index 0 or 2, so 2 - redChannel is blue; green is at 1 in both orders.
        const uint32_t redChannel = iconRedFirst ? 0 : 2;
        p[redChannel] = p[redChannel] * r / 255;
        p[1] = p[1] * g / 255;
        p[2 - redChannel] = p[2 - redChannel] * b / 255;
        p[3] = p[3] * a / 255;
      }
      if (swap) std::swap(p[0], p[2]);
      uint8_t* base = minimap.pixel(static_cast<int>(mx), static_cast<int>(my));
      const uint32_t alpha = p[3];
      // Integer blend: base 100 under 200 at alpha 128 gives (100 * 127 + 200 * 128) / 255 = 150.
      // The minimap's own alpha byte stays as it was.
      for (int c = 0; c < 3; ++c) base[c] = static_cast<uint8_t>((base[c] * (255 - alpha) + p[c] * alpha) / 255);
    }
  }
}

}  // namespace

Result<Image> LoadGameImage(const FileSource& archives, std::string_view name) {
  return LoadWithRetry(archives, name, true);
}

Result<Image> LoadGameImageFromArchive(const FileSource& archive, std::string_view name) {
  return LoadWithRetry(archive, name, false);
}

MinimapIcons LoadMinimapIcons(const FileSource& war3Archive) {
  auto load = [&](std::string_view name) -> std::optional<Image> {
    Result<Image> icon = LoadGameImageFromArchive(war3Archive, name);
    if (!icon) return std::nullopt;
    return std::move(*icon);
  };
  MinimapIcons icons;
  icons.goldMine = load("UI\\MiniMap\\MiniMapIcon\\MinimapIconGold.blp");
  icons.neutralBuilding = load("UI\\MiniMap\\MiniMapIcon\\MinimapIconNeutralBuilding.blp");
  icons.startLocation = load("UI\\MiniMap\\MiniMapIcon\\MinimapIconStartLoc.blp");
  return icons;
}

bool DrawMinimapIcons(Image& minimap, std::span<const uint8_t> mmpFile, const MinimapIcons& icons) {
  // BlendIcon writes straight into the pixel buffer, so its size must match the dimensions before
  // anything is drawn.
  if (minimap.empty() || minimap.pixels.size() != static_cast<size_t>(minimap.width) * minimap.height * 4) return false;
  ByteReader reader(mmpFile);
  reader.u32();  // version
  const uint32_t count = reader.u32();
  if (!reader.ok()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t kind = reader.u32();
    const uint32_t x = reader.u32();
    const uint32_t y = reader.u32();
    const uint32_t colour = reader.u32();
    // Checked per entry, so a count larger than the list stops at the first incomplete entry.
    if (!reader.ok()) return false;
    const std::optional<Image>* icon = nullptr;
    if (kind == 0) icon = &icons.goldMine;
    else if (kind == 1) icon = &icons.neutralBuilding;
    else if (kind == 2) icon = &icons.startLocation;
    if (!icon || !*icon || (*icon)->empty()) continue;
    const Image& picture = **icon;
    // Centres the picture on the point, in 64 bits because x may be any 32-bit value. On a minimap
    // 128 wide, x = 64 gives 32, less 8 for a 16-pixel icon, so left is 24. BlendIcon clips what
    // falls outside.
    const int64_t left = int64_t{minimap.width} * x / 256 - picture.width / 2;
    const int64_t top = int64_t{minimap.height} * y / 256 - picture.height / 2;
    BlendIcon(minimap, picture, left, top, kind == 2, colour);
  }
  return true;
}

}  // namespace vantor
