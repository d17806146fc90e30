#pragma once
// The program's named pictures: hero, item and ability icons, list bullets and placeholders,
// minimaps and map previews. Loaded pictures come from the "images\" folder of the resource
// archive (GIF or raw RGB); others are made at run time. Every picture with exactly 16 x 16
// pixels that was loaded from a file also has a place in the shared small-icon list that list
// and tree controls draw from; the desktop layer mirrors `listEntries()` into its image list.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gamedata/file_source.h"
#include "gamedata/images/image.h"

namespace vantor {

// Where new icon files go (the resource archive, or a folder standing in for it).
class ResourceSink {
 public:
  virtual ~ResourceSink() = default;
  virtual bool writeFile(std::string_view name, std::span<const uint8_t> data) = 0;
};

struct IconEntry {
  std::string name;              // "images\" + base name + extension, or a run-time name
  std::vector<uint8_t> file;     // the file's bytes (loaded entries)
  std::string caption;           // the hero, item or ability shown with this icon
  std::optional<Image> picture;  // nothing when the file could not be decoded
  // Red, green, blue per pixel, rows from the bottom (a texture upload); loaded entries only.
  std::vector<uint8_t> rgb;
  int width = 0;
  int height = 0;
  int listIndex = 0;  // place in the small-icon list (see IconStore)
  bool loaded = false;
  bool drawn = false;  // a tile standing in for missing art; the art replaces it when imported
};

// Base name of a file name: without folder ('\' or '/') and without extension.
std::string_view IconBaseName(std::string_view name);

class IconStore {
 public:
  // The side of the pictures in the small-icon list.
  static constexpr int kListIconSize = 16;

  // Loads every file whose name begins with "images\" (any case). Returns true.
  bool loadIcons(const FileSource& resources);
  // Reads one archive file and adds it; false when it cannot be read.
  bool loadIconFile(const FileSource& resources, std::string_view name);
  // Adds a file's bytes under its name: decoded as GIF, or else as raw RGB. An undecodable file
  // stays as an entry without a picture.
  const IconEntry& addIconFile(std::string name, std::vector<uint8_t> bytes);

  // A picture made at run time (no RGB copy; the list index of "Empty"). A name already in the
  // store gets the new picture.
  const Image* addImage(std::string name, Image image);
  const Image* addImageCopy(std::string name, const Image& image) { return addImage(std::move(name), image); }

  // A picture drawn at run time to stand in for a missing icon (a tile, see drawn_tile.h): a
  // 16 x 16 picture joins the small-icon list as a loaded one does, so lists show it. Nothing
  // happens when an entry of that name exists (the game's own art, once imported, wins). True
  // when it was added.
  bool addDrawnIcon(std::string name, Image picture);

  // Makes "images\<base>.bin" (16 x 16) and, with big, "images\big<base>.bin" (32 x 32) from a
  // piece of game art, writes them through the sink and adds them. Nothing happens when an icon
  // of that base name exists or the art cannot be loaded. True when icons were written.
  bool importIcon(const FileSource& gameArchives, ResourceSink& resources, std::string_view artPath, bool big);

  // Finds an entry by full name or base name, without regard to case.
  const IconEntry* find(std::string_view name) const;

  // The small-icon list index of the entry; else of the fallback; else of "Empty"; else 0.
  int iconIndex(std::string_view name, std::string_view fallback = {}) const;
  // The decoded picture; nothing when the name is unknown or the file undecodable.
  const Image* iconPicture(std::string_view name) const;
  // The RGB copy (with width and height in the entry); nothing for unknown names.
  const IconEntry* iconPixels(std::string_view name) const;

  void setIconCaption(std::string_view iconName, std::string caption);
  // Empty for unknown names.
  const std::string& iconCaption(std::string_view iconName) const;
  const std::string& captionOfListIndex(int index) const;

  const std::deque<IconEntry>& entries() const { return entries_; }
  // Entry positions in small-icon list order.
  const std::vector<size_t>& listEntries() const { return list_; }

 private:
  IconEntry* findMutable(std::string_view name);
  void index(size_t position);

  std::deque<IconEntry> entries_;  // a deque: pictures handed out stay where they are
  std::vector<size_t> list_;
  std::unordered_map<std::string, size_t> byFullName_;  // lower-case keys
  std::unordered_map<std::string, size_t> byBaseName_;
  std::string empty_;
};

// Reduces a picture to size x size cells (block averages x 7/6) and sharpens it with factor f.
// The result is red-first and opaque. Used for 16 x 16 (f 0.16) and 32 x 32 (f 0.08) icons.
Image ReduceToIcon(const Image& image, int size, double sharpen);

}  // namespace vantor
