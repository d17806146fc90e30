#pragma once
// The object data of a map as the game sees it: the game's own tables (SLK and profile files
// from its archives) with the map's object modification files applied on top.
//
// Files are read through a FileSource; for a real game that is the game's archives with the map
// archive on top (LayeredFileSource, prefix "Custom_V1"), for tests a folder per layer.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/file_source.h"
#include "gamedata/objdata/game_strings.h"
#include "gamedata/objdata/meta_table.h"
#include "gamedata/objdata/object_table.h"

namespace vantor {

enum class ObjectDataKind { Units, Items, Destructables, Doodads, Abilities, Buffs, Upgrades };
constexpr int kObjectKindCount = 7;

// Flags of LoadObjectData: the kinds to load, and how.
enum ObjectDataFlags : uint32_t {
  kObjUnits = 0x01,
  kObjItems = 0x02,
  kObjDestructables = 0x04,
  kObjDoodads = 0x08,
  kObjAbilities = 0x10,
  kObjBuffs = 0x20,
  kObjUpgrades = 0x40,
  kObjMerged = 0x80,                 // all selected kinds in one table
  kObjSkipWorldEditStrings = 0x100,  // do not read UI\WorldEditStrings.txt
  kObjKeepMeta = 0x200,              // keep the meta tables after the modification files
};
constexpr uint32_t kObjAllKinds = 0x7F;

constexpr uint32_t ObjectKindFlag(ObjectDataKind kind) { return 1u << static_cast<int>(kind); }
// "units", "items", "destructables", "doodads", "abilities", "buffs", "upgrades".
const char* ObjectKindName(ObjectDataKind kind);
std::optional<ObjectDataKind> ParseObjectKind(std::string_view name);
// The modification file of a kind ("war3map.w3u", ...) and whether it carries levels.
const char* ObjectModFileName(ObjectDataKind kind);
bool IsExtendedObjectKind(ObjectDataKind kind);

// A modification file that could not be read to its end, or any file of the object data that is
// there but damaged (`damaged`: it could not be read at all, and was left out).
struct ObjectDataIssue {
  std::string file;
  std::string reason;
  bool damaged = false;
};

class ObjectDataSet {
 public:
  // The table of a kind (in merged mode the one table, for every selected kind); nullptr when
  // the kind was not loaded.
  const ObjectTable* table(ObjectDataKind kind) const;
  ObjectTable* table(ObjectDataKind kind);
  bool merged() const { return merged_ != nullptr; }
  // The meta table of a kind (items use the unit meta table); only after loading with
  // kObjKeepMeta.
  const MetaTable* meta(ObjectDataKind kind) const;
  const GameStrings& gameStrings() const { return *gameStrings_; }
  // The map's string table; nullptr when the map has no war3map.wts.
  const MapStrings* mapStrings() const { return mapStrings_ ? &*mapStrings_ : nullptr; }
  // Broken modification files and why they stopped.
  const std::vector<ObjectDataIssue>& issues() const { return issues_; }
  // The files that were found and read, in reading order.
  const std::vector<std::string>& filesRead() const { return filesRead_; }

 private:
  friend ObjectDataSet LoadObjectData(const FileSource& files, uint32_t flags);
  std::array<std::unique_ptr<ObjectTable>, kObjectKindCount> tables_;
  std::unique_ptr<ObjectTable> merged_;
  uint32_t kinds_ = 0;
  std::array<std::shared_ptr<const MetaTable>, kObjectKindCount> metas_;
  std::shared_ptr<GameStrings> gameStrings_ = std::make_shared<GameStrings>();
  std::optional<MapStrings> mapStrings_;
  std::vector<ObjectDataIssue> issues_;
  std::vector<std::string> filesRead_;
};

// Loads the selected kinds from one source (files missing from it are skipped).
ObjectDataSet LoadObjectData(const FileSource& files, uint32_t flags);
// The same with the map's files on top of the game's (each searched under "Custom_V1" first).
ObjectDataSet LoadObjectData(const FileSource& game, const FileSource& map, uint32_t flags);

}  // namespace vantor
