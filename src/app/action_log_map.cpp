#include "app/action_log_map.h"

#include <system_error>

#include "core/object_id.h"
#include "core/text.h"
#include "gamedata/mpq_file_source.h"

namespace vantor {

namespace fs = std::filesystem;

std::optional<fs::path> FindReplayMap(std::string_view mapPath, const fs::path& warPath) {
  if (mapPath.empty()) return std::nullopt;
  std::string slashed(mapPath);
  for (char& c : slashed)
    if (c == '\\') c = '/';
  std::error_code ec;
  if (slashed.front() == '/') {
    fs::path absolute(slashed);
    if (fs::is_regular_file(absolute, ec)) return absolute;
    return std::nullopt;
  }
  if (warPath.empty() || !fs::is_directory(warPath, ec)) return std::nullopt;
  fs::path at = warPath;
  size_t start = 0;
  while (start <= slashed.size()) {
    size_t slash = slashed.find('/', start);
    if (slash == std::string::npos) slash = slashed.size();
    std::string_view part = std::string_view(slashed).substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == "." || part == ".." || part.find(':') != std::string_view::npos) return std::nullopt;
    const bool last = slash == slashed.size();
    // The exact name first, then any entry of the folder that differs only in case.
    fs::path next = at / std::string(part);
    bool found = last ? fs::is_regular_file(next, ec) : fs::is_directory(next, ec);
    if (!found) {
      for (const auto& entry : fs::directory_iterator(at, ec)) {
        if (!EqualsNoCase(entry.path().filename().string(), part)) continue;
        if (last ? entry.is_regular_file(ec) : entry.is_directory(ec)) {
          next = entry.path();
          found = true;
          break;
        }
      }
    }
    if (!found) return std::nullopt;
    at = next;
    if (last) return at;
  }
  return std::nullopt;
}

ActionLogMap::ActionLogMap(std::unique_ptr<FileSource> map, const FileSource* game) : map_(std::move(map)) {
  data_ = game ? LoadObjectData(*game, *map_, kActionLogObjectFlags) : LoadObjectData(*map_, kActionLogObjectFlags);
  table_ = data_.table(ObjectDataKind::Units);
}

std::unique_ptr<ActionLogMap> ActionLogMap::Open(const fs::path& path, const FileSource* game) {
  auto archive = MpqFileSource::OpenArchive(path);
  if (!archive) return nullptr;
  return std::make_unique<ActionLogMap>(std::move(archive), game);
}

const ObjectRecord* ActionLogMap::find(ObjectId id) const {
  if (!table_ || id == 0) return nullptr;
  // Ids of map objects are four printable characters; anything else names no object.
  for (int i = 0; i < 4; ++i) {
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
