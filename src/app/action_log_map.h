#pragma once
// The map context of the action log: the replay's map archive and its object data (units, items,
// abilities and upgrades in one table), which name the objects the log's lines mention.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gamedata/file_source.h"
#include "gamedata/game_files.h"
#include "gamedata/objdata/object_data.h"
#include "replay/action_text.h"

namespace vantor {

class ActionLogMap : public MapObjectNames {
 public:
  // Loads the object data of a map. `game` is the game's own data (its archives or an unpacked
  // folder) under the map; nullptr reads the map alone (DotA maps carry their own tables).
  ActionLogMap(std::unique_ptr<FileSource> map, const FileSource* game);

  // Opens the map archive at `path`; nullptr when it is no readable archive.
  static std::unique_ptr<ActionLogMap> Open(const std::filesystem::path& path, const FileSource* game);

  std::optional<std::string_view> objectName(ObjectId id) const override;
  // The object's icon path ("Art"); empty when none.
  std::string_view objectArt(ObjectId id) const;
  const ObjectTable* table() const { return table_; }
  const FileSource& mapFiles() const { return *map_; }

 private:
  const ObjectRecord* find(ObjectId id) const;
  std::unique_ptr<FileSource> map_;
  ObjectDataSet data_;
  const ObjectTable* table_ = nullptr;
};

// The object kinds of the action log, merged, without the editor's strings.
inline constexpr uint32_t kActionLogObjectFlags =
    kObjUnits | kObjItems | kObjAbilities | kObjUpgrades | kObjMerged | kObjSkipWorldEditStrings;

}  // namespace vantor
