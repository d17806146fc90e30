/*
 * Answers the action log's name and icon lookups from one table of units, items, abilities and
 * upgrades. The constructor loads that table from the map, over the game's data when given. Both
 * lookups go through find, which turns a numeric id into the table's text key.
 */
#include "app/action_log_map.h"

#include <system_error>

#include "core/object_id.h"
#include "core/text.h"
#include "gamedata/mpq_file_source.h"

namespace vantor {

namespace fs = std::filesystem;

// The parameter is null once moved into map_, so the body reads *map_.
ActionLogMap::ActionLogMap(std::unique_ptr<FileSource> map, const FileSource* game) : map_(std::move(map)) {
  data_ = game ? LoadObjectData(*game, *map_, kActionLogObjectFlags) : LoadObjectData(*map_, kActionLogObjectFlags);
  table_ = data_.table(ObjectDataKind::Units);
}

std::unique_ptr<ActionLogMap> ActionLogMap::Open(const fs::path& path, const FileSource* game) {
  auto archive = MpqFileSource::OpenArchive(path);
  if (!archive) return nullptr;
  return std::make_unique<ActionLogMap>(std::move(*archive), game);
}

const ObjectRecord* ActionLogMap::find(ObjectId id) const {
  if (!table_ || id == 0) return nullptr;
  // Ids of map objects are four printable characters; anything else names no object.
  for (int i = 0; i < 4; ++i) {
    // The highest byte comes first: 0x48706165 is checked as H, p, a, e.
    uint8_t c = static_cast<uint8_t>(id >> (24 - 8 * i));
    if (c < 0x20 || c >= 0x7F) return nullptr;
  }
  return table_->find(ObjectIdToText(id));
}

std::optional<std::string_view> ActionLogMap::objectName(ObjectId id) const {
  const ObjectRecord* r = find(id);
  if (!r) return std::nullopt;
  return r->unquoted("Name");
}

std::string_view ActionLogMap::objectArt(ObjectId id) const {
  const ObjectRecord* r = find(id);
  return r ? r->unquoted("Art") : std::string_view();
}

}  // namespace vantor
