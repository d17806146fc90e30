// vantor-cli objdata: object data of a map as the game sees it (game tables + the map's changes).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/game_folder_option.h"
#include "cli/json_text.h"
#include "core/text.h"
#include "gamedata/file_source.h"
#include "gamedata/game_files.h"
#include "gamedata/layered_file_source.h"
#include "gamedata/objdata/object_data.h"

namespace vantor::cli {
namespace {

namespace fs = std::filesystem;

// Shows object tables after a map's files have been layered with those of the game. RunObjdata
// stacks the file sources, loads the chosen kinds into one set and passes it to ShowObject for a
// single id or to ListObjects for the rest. Both helpers either print text at once or fill the
// JSON value they are given, which RunObjdata prints at the end together with the problems met
// while loading. A merged set appears under the one name "merged" instead of the names of its
// kinds.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Line breaks become visible escapes, so a value stays on one output line. Backslashes are not
    // doubled, so the text cannot be turned back with certainty.
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out.push_back(c);
  }
  return out;
}

// Every kind in `kinds` that has the object `id`: all its fields, or the one of --field. False
// when none has it.
bool ShowObject(const ObjectDataSet& set, const std::vector<ObjectDataKind>& kinds, const std::string& id,
                const std::optional<std::string>& field, bool json, nlohmann::json& out) {
  bool found = false;
  std::vector<const ObjectTable*> seen;
  for (ObjectDataKind kind : kinds) {
    const ObjectTable* table = set.table(kind);
    // Several kinds can lead to the same table. Comparing the pointers keeps an object from being
    // shown once for each of those kinds.
    if (!table || std::find(seen.begin(), seen.end(), table) != seen.end()) continue;
    seen.push_back(table);
    const ObjectRecord* record = table->find(id);
    if (!record) continue;
    found = true;
    const char* kindName = set.merged() ? "merged" : ObjectKindName(kind);
    // With --field only the bare value is printed, without a heading and without Printable, so a
    // value with line breaks spans several lines. The loop goes on, because another kind may have
    // the same id.
    if (field) {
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
      // An empty value is left out only when the record does not set it itself; an own empty value
      // is kept because it differs from having none.
      if (value.empty() && !record->hasOwnValue(f)) continue;
      if (json)
        fields[table->fieldName(f)] = std::string(value);
      else
        std::printf("  %s%s = %s\n", record->hasOwnValue(f) && record->base() ? "*" : "", table->fieldName(f).c_str(),
                    Printable(value).c_str());
    }
    // "base" is an empty string here when there is none, while ListObjects leaves the key out.
    if (json)
      out[kindName] = {{"id", record->idText()},
                       {"base", record->base() ? record->base()->idText() : std::string()},
                       {"fields", fields}};
  }
  return found;
}

// The objects of each kind (ids and names), or a line of counts per kind when several kinds
// are listed as text.
void ListObjects(const ObjectDataSet& set, const std::vector<ObjectDataKind>& kinds, bool json, nlohmann::json& out) {
  auto fieldOrEmpty = [](const ObjectRecord& r, const char* name) { return std::string(r.value(name)); };
  for (ObjectDataKind kind : kinds) {
    const ObjectTable* table = set.table(kind);
    if (!table) continue;
    const char* kindName = set.merged() ? "merged" : ObjectKindName(kind);
    if (json) {
      nlohmann::json list = nlohmann::json::array();
      // Object numbers run from 1 up to and including count().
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
      // Reached only for several kinds in a set that is not merged; one kind or a merged set lists
      // its objects above.
      std::printf("%-14s %6d objects, %4d fields\n", kindName, table->count(), table->fieldCount());
    }
    // A merged set is done after its first table. Going on would list it again, or write the same
    // JSON key once more.
    if (set.merged()) break;
  }
  if (!json) {
    // RunObjdata has already sent these to stderr; here they become part of the listing on stdout.
    for (const auto& issue : set.issues()) std::printf("stopped: %s: %s\n", issue.file.c_str(), issue.reason.c_str());
  }
}

}  // namespace

int RunObjdata(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {"--war3", "--data-dir", "--kind", "--id", "--field"}, {"--json", "--merged"}))
    return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail(
        "usage: vantor-cli objdata MAP [--war3 DIR] [--data-dir DIR] [--kind KIND] [--id ID] [--field NAME] [--json] "
        "[--merged]");

  GameFolder game;
  if (Result<void> opened = OpenGameFolder(args, game); !opened) return Fail(opened.error());
  Result<std::unique_ptr<FileSource>> map = OpenMapFiles(args.positional()[0]);
  if (!map) return Fail(map.error());
  LayeredFileSource files;
  // Without a game folder the map's files are the only layer.
  if (game.files) files.addLayer(*game.files);
  files.addLayer(**map);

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
  // The flags are gathered from the same list the helpers walk, so what is loaded and what is
  // shown stay in step.
  for (ObjectDataKind kind : kinds) flags |= ObjectKindFlag(kind);
  if (args.has("--merged")) flags |= kObjMerged;

  ObjectDataSet set = LoadObjectData(files, flags);
  for (const auto& issue : set.issues())
    std::fprintf(stderr, "vantor-cli: warning: %s: %s\n", issue.file.c_str(), issue.reason.c_str());

  bool json = args.has("--json");
  nlohmann::json out;

  if (auto id = args.value("--id")) {
    // An id that is not found ends the run here, so with --json nothing is printed on stdout and
    // the problems of loading appear on stderr only.
    if (!ShowObject(set, kinds, *id, args.value("--field"), json, out))
      return Fail("no object '" + *id + "' in the selected kinds");
  } else {
    ListObjects(set, kinds, json, out);
  }
  if (json) {
    nlohmann::json issues = nlohmann::json::array();
    for (const auto& issue : set.issues()) issues.push_back({{"file", issue.file}, {"reason", issue.reason}});
    // The key is set even when the array is empty, so a reader of the JSON can count on it.
    out["issues"] = issues;
    std::printf("%s\n", JsonText(out, 2).c_str());
  }
  return 0;
}

}  // namespace vantor::cli
