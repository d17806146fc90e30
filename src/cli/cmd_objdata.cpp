// vantor-cli objdata: object data of a map as the game sees it (game tables + the map's changes).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "core/text.h"
#include "gamedata/file_source.h"
#include "gamedata/layered_file_source.h"
#include "mpq/mpq.h"
#include "gamedata/mpq_file_source.h"
#include "gamedata/objdata/object_data.h"

namespace vantor::cli {
namespace {

namespace fs = std::filesystem;

// The game's archives in a Warcraft III folder, in the order the game stacks them.
constexpr const char* kGameArchives[] = {"war3.mpq", "war3x.mpq", "war3xlocal.mpq", "war3patch.mpq"};

std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (EqualsNoCase(entry.path().filename().string(), name)) return entry.path();
  return std::nullopt;
}

// A Warcraft III folder (its archives) or a folder laid out as inside them. Adds the layer to
// `files`; false with why set when nothing can be read.
bool AddGameLayer(MpqLibrary& lib, const std::string& path, LayeredFileSource& files, std::string& why) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    why = "'" + path + "' is not a folder (give the Warcraft III folder or a folder of unpacked game files)";
    return false;
  }
  std::vector<fs::path> archives;
  for (const char* name : kGameArchives)
    if (auto found = FindNoCase(path, name)) archives.push_back(*found);
  if (archives.empty()) {
    files.addOwnedLayer(std::make_unique<DirectoryFileSource>(path));
    return true;
  }
  // The game's own search: every archive under the prefix folder first, the last added first.
  MpqArchiveSet* set = MpqSetCreate(lib, "Custom_V1");
  int opened = 0;
  for (const auto& archive : archives)
    if (MpqSetOpenArchive(set, archive) == kMpqOk) ++opened;
  if (!set || opened == 0) {
    why = "cannot open the game archives in '" + path + "': " + MpqErrorText(MpqLastError(lib));
    return false;
  }
  files.addOwnedLayer(std::make_unique<MpqFileSource>(lib, set), false);
  return true;
}

// A map: an archive (.w3x, .w3m) or a folder of its files.
bool AddMapLayer(const std::string& path, LayeredFileSource& files, std::string& why) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    files.addOwnedLayer(std::make_unique<DirectoryFileSource>(path));
    return true;
  }
  if (!fs::is_regular_file(path, ec)) {
    why = "cannot open '" + path + "'";
    return false;
  }
  int error = 0;
  auto archive = MpqFileSource::OpenArchive(path, &error);
  if (!archive) {
    why = "cannot open map archive '" + path + "': " + MpqErrorText(error);
    return false;
  }
  files.addOwnedLayer(std::move(archive));
  return true;
}

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out.push_back(c);
  }
  return out;
}

}  // namespace

int RunObjdata(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {"--war3", "--kind", "--id", "--field"}, {"--json", "--merged"}))
    return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail(
        "usage: vantor-cli objdata MAP [--war3 DIR] [--kind KIND] [--id ID] [--field NAME] [--json] [--merged]");

  std::string why;
  MpqLibrary lib;  // outlives the sources below
  MpqInit(lib);
  LayeredFileSource files("Custom_V1");
  if (auto war3 = args.value("--war3")) {
    if (!AddGameLayer(lib, *war3, files, why)) return Fail(why);
  }
  if (!AddMapLayer(args.positional()[0], files, why)) return Fail(why);

  uint32_t flags = 0;
  std::vector<ObjectDataKind> kinds;
  if (auto kindText = args.value("--kind")) {
    auto kind = ParseObjectKind(*kindText);
    if (!kind)
      return Fail("unknown kind '" + *kindText +
                  "' (units, items, destructables, doodads, abilities, buffs, upgrades)");
    kinds.push_back(*kind);
  } else {
    for (int k = 0; k < kObjectKindCount; ++k) kinds.push_back(static_cast<ObjectDataKind>(k));
  }
  for (ObjectDataKind kind : kinds) flags |= ObjectKindFlag(kind);
  if (args.has("--merged")) flags |= kObjMerged;

  ObjectDataSet set = LoadObjectData(files, flags);
  for (const auto& issue : set.issues())
    std::fprintf(stderr, "vantor-cli: warning: %s: %s\n", issue.file.c_str(), issue.reason.c_str());

  bool json = args.has("--json");
  nlohmann::json out;
  auto fieldOrEmpty = [](const ObjectRecord& r, const char* name) { return std::string(r.value(name)); };

  if (auto id = args.value("--id")) {
    // Every kind that has the object.
    bool found = false;
    std::vector<const ObjectTable*> seen;
    for (ObjectDataKind kind : kinds) {
      const ObjectTable* table = set.table(kind);
      if (!table || std::find(seen.begin(), seen.end(), table) != seen.end()) continue;
      seen.push_back(table);
      const ObjectRecord* record = table->find(*id);
      if (!record) continue;
      found = true;
      const char* kindName = set.merged() ? "merged" : ObjectKindName(kind);
      if (auto field = args.value("--field")) {
        if (json)
          out[kindName] = std::string(record->value(*field));
        else
          std::printf("%s\n", std::string(record->value(*field)).c_str());
        continue;
      }
      nlohmann::json fields = nlohmann::json::object();
      if (!json) {
        std::printf("[%s] %s", kindName, record->idText().c_str());
        if (record->base()) std::printf(" (based on %s)", record->base()->idText().c_str());
        std::printf("\n");
      }
      for (int f = 0; f < table->fieldCount(); ++f) {
        std::string_view value = record->value(f);
        if (value.empty() && !record->hasOwnValue(f)) continue;
        if (json)
          fields[table->fieldName(f)] = std::string(value);
        else
          std::printf("  %s%s = %s\n", record->hasOwnValue(f) && record->base() ? "*" : "", table->fieldName(f).c_str(),
                      Printable(value).c_str());
      }
      if (json)
        out[kindName] = {{"id", record->idText()},
                         {"base", record->base() ? record->base()->idText() : std::string()},
                         {"fields", fields}};
    }
    if (!found) return Fail("no object '" + *id + "' in the selected kinds");
  } else {
    for (ObjectDataKind kind : kinds) {
      const ObjectTable* table = set.table(kind);
      if (!table) continue;
      const char* kindName = set.merged() ? "merged" : ObjectKindName(kind);
      if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (int n = 1; n <= table->count(); ++n) {
          const ObjectRecord& r = *table->object(n);
          nlohmann::json entry = {{"id", r.idText()}, {"name", fieldOrEmpty(r, "Name")}};
          if (r.base()) entry["base"] = r.base()->idText();
          list.push_back(std::move(entry));
        }
        out[kindName] = list;
      } else if (kinds.size() == 1 || set.merged()) {
        for (int n = 1; n <= table->count(); ++n) {
          const ObjectRecord& r = *table->object(n);
          std::printf("%s\t%s\n", r.idText().c_str(), Printable(r.value("Name")).c_str());
        }
      } else {
        std::printf("%-14s %6d objects, %4d fields\n", kindName, table->count(), table->fieldCount());
      }
      if (set.merged()) break;
    }
    if (!json) {
      for (const auto& issue : set.issues()) std::printf("stopped: %s: %s\n", issue.file.c_str(), issue.reason.c_str());
    }
  }
  if (json) {
    nlohmann::json issues = nlohmann::json::array();
    for (const auto& issue : set.issues()) issues.push_back({{"file", issue.file}, {"reason", issue.reason}});
    out["issues"] = issues;
    std::printf("%s\n", out.dump(2).c_str());
  }
  return 0;
}

}  // namespace vantor::cli
