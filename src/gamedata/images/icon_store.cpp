/*
 * Turns picture files and run-time pictures into entries of one growing store, and answers lookups
 * by name or by place in the small-icon list. A new entry is appended to `entries_` and then
 * registered by `index`, which reads the name from there and so must come second. The two name
 * maps and `list_` hold positions in `entries_`, so entries must not be removed or reordered.
 * Imported game art is reduced, encoded and written, and its bytes then take the same path as a
 * loaded file.
 */
#include "gamedata/images/icon_store.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "gamedata/images/game_image.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {
namespace {

constexpr std::string_view kImagesFolder = "images\\";
constexpr std::string_view kEmptyIcon = "Empty";

// Red, green, blue per pixel with rows from the bottom.
std::vector<uint8_t> BottomUpRgb(const Image& image) {
  std::vector<uint8_t> rgb;
  if (image.empty()) return rgb;
  rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
  // Red sits in channel 0 or 2, so blue is always at 2 - red; green stays in channel 1.
  const int red = image.order == ChannelOrder::kRgb ? 0 : 2;
  for (int y = image.height - 1; y >= 0; --y) {
    const uint8_t* p = image.pixel(0, y);
    for (int x = 0; x < image.width; ++x, p += 4) {
      rgb.push_back(p[red]);
      rgb.push_back(p[1]);
      rgb.push_back(p[2 - red]);
    }
  }
  return rgb;
}

}  // namespace

std::string_view IconBaseName(std::string_view name) {
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // Searched after the folder is cut off, so a dot in a folder name does not count. Only the last
  // extension goes: "images\a.b.bin" gives "a.b". The result is a view into the caller's text.
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return name;
}

// Sums the pixels of each cell, averages and brightens them, then sharpens from the finished
// averages. `size` must be one that Image::Create accepts, as its result is used unchecked.
Image ReduceToIcon(const Image& image, int size, double sharpen) {
  Image icon = *Image::Create(size, size, ChannelOrder::kRgb);
  const size_t cells = static_cast<size_t>(size) * size;
  std::vector<uint64_t> sums(cells * 3, 0);
  std::vector<uint64_t> counts(cells, 0);
  if (!image.empty() && image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4) {
    const int red = image.order == ChannelOrder::kRgb ? 0 : 2;
    for (int y = 0; y < image.height; ++y) {
      // Each pixel belongs to exactly one cell: with 64 rows and size 16, row 5 falls in 5 * 16 /
      // 64 = 1. A source side shorter than `size` leaves some cells without pixels; these stay
      // black.
      const size_t row = static_cast<size_t>(int64_t{y} * size / image.height) * size;
      const uint8_t* p = image.pixel(0, y);
      for (int x = 0; x < image.width; ++x, p += 4) {
        const size_t cell = row + static_cast<size_t>(int64_t{x} * size / image.width);
        sums[cell * 3 + 0] += p[red];
        sums[cell * 3 + 1] += p[1];
        sums[cell * 3 + 2] += p[2 - red];
        ++counts[cell];
      }
    }
  }
  // Cell averages brightened by 7/6.
  std::vector<int> value(cells * 3, 0);
  // Multiplying before dividing keeps the fraction: four pixels of 200 sum to 800, and 800 * 7 / 6
  // / 4 gives 233. Bright averages stop at 255.
  for (size_t cell = 0; cell < cells; ++cell)
    for (int c = 0; c < 3; ++c)
      if (counts[cell])
        value[cell * 3 + c] = static_cast<int>(std::min<uint64_t>(sums[cell * 3 + c] * 7 / 6 / counts[cell], 255));
  // Sharpening against the four direct neighbours inside the grid.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint8_t* out = icon.pixel(x, y);
      for (int c = 0; c < 3; ++c) {
        int neighbours = 0;
        int sum = 0;
        auto add = [&](int nx, int ny) {
          if (nx < 0 || ny < 0 || nx >= size || ny >= size) return;
          ++neighbours;
          sum += value[(static_cast<size_t>(ny) * size + nx) * 3 + c];
        };
        add(x - 1, y);
        add(x, y - 1);
        add(x, y + 1);
        add(x + 1, y);
        const int v = value[(static_cast<size_t>(y) * size + x) * 3 + c];
        // The weights add up to 1 whatever the number of neighbours, so flat areas and edges keep
        // their brightness. With sharpen 0.16, a value of 100 among four neighbours of 80 becomes
        // 164 - 51.2 + 0.5, cut to 113.
        const double result = v * (neighbours * sharpen + 1) - sharpen * sum + 0.5;
        out[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::trunc(result)), 0, 255));
      }
      out[3] = 255;
    }
  }
  return icon;
}

bool IconStore::loadIcons(const FileSource& resources) {
  // Files that cannot be read are skipped without a sign to the caller.
  for (const std::string& name : resources.listFiles())
    if (StartsWithNoCase(name, kImagesFolder)) loadIconFile(resources, name);
  return true;
}

bool IconStore::loadIconFile(const FileSource& resources, std::string_view name) {
  std::vector<uint8_t> bytes;
  if (!resources.readFile(name, bytes)) return false;
  addIconFile(std::string(name), std::move(bytes));
  return true;
}

// Adding a name twice appends a second entry, which then answers to the full name. The returned
// reference outlives later additions, since appending to a deque moves no elements.
const IconEntry& IconStore::addIconFile(std::string name, std::vector<uint8_t> bytes) {
  IconEntry entry;
  entry.name = std::move(name);
  entry.loaded = true;
  Result<Image> picture = DecodeGif(bytes);
  if (!picture) picture = DecodeRawRgb(bytes);
  if (picture) entry.picture = std::move(*picture);
  // Moved only now, because the decoders read from `bytes`.
  entry.file = std::move(bytes);
  if (entry.picture) {
    entry.width = entry.picture->width;
    entry.height = entry.picture->height;
    entry.rgb = BottomUpRgb(*entry.picture);
    if (entry.width == kListIconSize && entry.height == kListIconSize) {
      entry.listIndex = static_cast<int>(list_.size());
      // The entry is not appended yet, so the current size is the position it is about to take.
      // Entries of other sizes, or without a picture, keep list index 0.
      list_.push_back(entries_.size());
    }
  }
  entries_.push_back(std::move(entry));
  index(entries_.size() - 1);
  return entries_.back();
}

const Image* IconStore::addImage(std::string name, Image image) {
  // Read before anything is added: a new picture itself named "Empty" would otherwise be found
  // here with its own unset index.
  const int listIndex = iconIndex(kEmptyIcon);
  IconEntry* entry = findMutable(name);
  // `find` also matches base names. Without the comparison, a run-time picture "foo" would
  // overwrite the loaded "images\foo.bin" instead of getting its own entry.
  if (!entry || !EqualsNoCase(entry->name, name)) {
    entries_.emplace_back();
    entry = &entries_.back();
    entry->name = std::move(name);
    index(entries_.size() - 1);
  }
  entry->loaded = false;
  entry->file.clear();
  entry->rgb.clear();
  entry->width = image.width;
  entry->height = image.height;
  entry->listIndex = listIndex;
  entry->picture = std::move(image);
  return &*entry->picture;
}

bool IconStore::addDrawnIcon(std::string name, Image picture) {
  // Either kind of match blocks the tile, so "foo" is refused once "images\foo.bin" is in the
  // store.
  if (name.empty() || picture.empty() || find(name)) return false;
  IconEntry entry;
  entry.name = std::move(name);
  entry.drawn = true;
  entry.width = picture.width;
  entry.height = picture.height;
  entry.rgb = BottomUpRgb(picture);
  if (entry.width == kListIconSize && entry.height == kListIconSize) {
    entry.listIndex = static_cast<int>(list_.size());
    list_.push_back(entries_.size());
  } else {
    entry.listIndex = iconIndex(kEmptyIcon);
  }
  entry.picture = std::move(picture);
  entries_.push_back(std::move(entry));
  index(entries_.size() - 1);
  return true;
}

bool IconStore::importIcon(const FileSource& gameArchives, ResourceSink& resources, std::string_view artPath,
                           bool big) {
  const std::string base(IconBaseName(artPath));
  // A drawn tile does not count as existing; `index` hands its names to the art added below.
  if (const IconEntry* existing = find(base); base.empty() || (existing && !existing->drawn)) return false;
  Result<Image> art = LoadGameImage(gameArchives, artPath);
  if (!art) return false;
  struct Size {
    int side;
    double sharpen;
    const char* prefix;
  };
  const Size sizes[] = {{16, 0.16, ""}, {32, 0.08, "big"}};
  bool wrote = false;
  for (const Size& size : sizes) {
    if (size.side == 32 && !big) break;
    std::vector<uint8_t> file = EncodeRawRgb(ReduceToIcon(*art, size.side, size.sharpen));
    std::string name = std::string(kImagesFolder) + size.prefix + base + ".bin";
    // Only icons that were written are added, so the store does not show one the archive lacks. A
    // failure at one size does not stop the other.
    if (!resources.writeFile(name, file)) continue;
    addIconFile(std::move(name), std::move(file));
    wrote = true;
  }
  return wrote;
}

void IconStore::index(size_t position) {
  const std::string& name = entries_[position].name;
  // The newest entry owns its full name; a base name keeps the entry that claimed it first.
  byFullName_[AsciiLowerCopy(name)] = position;
  const std::string base = AsciiLowerCopy(IconBaseName(name));
  // `first` is false when the base name was already claimed; `claimed` then points at the older
  // claim.
  auto [claimed, first] = byBaseName_.emplace(base, position);
  // Art that arrives after a tile was drawn for it takes the tile's place under both names.
  if (!first && entries_[claimed->second].drawn && !entries_[position].drawn) {
    claimed->second = position;
    // Full names are looked up first, so a tile named "foo" would still hide "images\foo.bin" if
    // only the base name moved. The tile's entry itself stays, which keeps list places valid.
    if (auto tile = byFullName_.find(base); tile != byFullName_.end() && entries_[tile->second].drawn)
      tile->second = position;
  }
}

const IconEntry* IconStore::find(std::string_view name) const {
  const std::string key = AsciiLowerCopy(name);
  if (auto it = byFullName_.find(key); it != byFullName_.end()) return &entries_[it->second];
  if (auto it = byBaseName_.find(key); it != byBaseName_.end()) return &entries_[it->second];
  return nullptr;
}

IconEntry* IconStore::findMutable(std::string_view name) { return const_cast<IconEntry*>(find(name)); }

// The fallback serves unknown names only: a known entry without a list place answers 0 at once.
int IconStore::iconIndex(std::string_view name, std::string_view fallback) const {
  if (const IconEntry* entry = find(name)) return entry->listIndex;
  if (!fallback.empty())
    if (const IconEntry* entry = find(fallback)) return entry->listIndex;
  if (const IconEntry* entry = find(kEmptyIcon)) return entry->listIndex;
  return 0;
}

const Image* IconStore::iconPicture(std::string_view name) const {
  const IconEntry* entry = find(name);
  return entry && entry->picture ? &*entry->picture : nullptr;
}

// Also null for entries without an RGB copy, such as those made by `addImage` or files that could
// not be decoded.
const IconEntry* IconStore::iconPixels(std::string_view name) const {
  const IconEntry* entry = find(name);
  return entry && !entry->rgb.empty() ? entry : nullptr;
}

void IconStore::setIconCaption(std::string_view iconName, std::string caption) {
  if (IconEntry* entry = findMutable(iconName)) entry->caption = std::move(caption);
}

const std::string& IconStore::iconCaption(std::string_view iconName) const {
  const IconEntry* entry = find(iconName);
  return entry ? entry->caption : empty_;
}

// Goes from list place to entry position to caption without the name maps, so it still reaches an
// entry whose name has passed to another.
const std::string& IconStore::captionOfListIndex(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= list_.size()) return empty_;
  return entries_[list_[index]].caption;
}

}  // namespace vantor
