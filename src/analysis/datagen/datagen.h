#pragma once
// Building a DotA version's data tables from the map itself.
//
// A DotA map sells its heroes in taverns and its items in shops: units whose "Sellunits" and
// "Sellitems" lists name the heroes' unit types and the items. The taverns and shops are found by
// the unit names listed in dota\common.txt. A hero's "heroAbilList" names its five skills; an
// item whose tooltip holds "Requires:" is a recipe scroll, and the tooltip lists the parts the
// assembled item is made of. Item and unit types sharing the (cleaned) name of an item become
// further ids of that item (the unit dropped on the ground, the disabled copy, ...).
//
// The generator reads the map's object data on top of the game's own tables, fills DotaData
// tables and writes them as the version's data file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"
#include "analysis/dota_data_store.h"
#include "gamedata/file_source.h"

namespace vantor {

class IconStore;
class ResourceSink;
class ObjectDataSet;

// The 17 tavern names matched when none of dota\common.txt's taverns is found in a map; a match
// at position i gives tavern index i.
extern const char* const kBuiltInTavernNames[17];

// The project's own dota\common.txt, compiled into the program.
std::string_view DefaultCommonDataText();

// Cleans an item name from the object data: drops a leading "Disabled ", leading spaces and the
// colour codes ("|c" + 8 characters, "|r", "|n"), stops at a '-' after a space, at a '(' that is
// not followed by a digit, or after max characters of the input, removes trailing spaces and a
// final word "Recipe" (any case).
std::string CleanItemName(std::string_view text, size_t max);

// The ids given to items that exist only in the data file (assembled items): Xx01 ... Xx09,
// Xx0A ... Xx0Z, Xx10 ...
class PseudoIdCounter {
 public:
  std::string next();
  void reset() { id_ = "Xx00"; }

 private:
  std::string id_ = "Xx00";
};

// Progress of a generation run: percent and a text ("Parsing taverns and shops...").
using DataGenProgress = std::function<void(int percent, std::string_view text)>;

// What a generation run found and what it left out.
struct DataGenReport {
  int taverns = 0;              // taverns found in the map (units matching a tavern name)
  int shops = 0;                // shops found in the map
  bool builtInTaverns = false;  // the taverns were matched by the built-in names
  int heroes = 0;
  int items = 0;  // item entries, scrolls and assembled items included
  int recipes = 0;
  int abilities = 0;
  std::vector<std::string> tavernNames;  // the matched tavern units, in table order
  std::vector<std::string> shopNames;
  std::vector<std::string> skipped;  // one line per thing left out and why
  std::vector<std::string> objectDataIssues;
};

// Where icons of new heroes, items and abilities go. Both may be null (no icons imported).
struct IconImport {
  IconStore* store = nullptr;
  ResourceSink* sink = nullptr;
  const FileSource* gameArt = nullptr;  // where the art is read (the game's archives + the map)
};

class ObjectTable;

// Fills the tables from loaded object data (units, items and abilities; a missing table is
// treated as empty). The result has run DotaData::PostLoad.
DotaData BuildVersionTables(const ObjectTable* units, const ObjectTable* items, const ObjectTable* abilities,
                            const DotaCommonData& common, DataGenReport* report, const IconImport& icons = {},
                            const DataGenProgress& progress = {});
DotaData BuildVersionTables(const ObjectDataSet& objects, const DotaCommonData& common, DataGenReport* report,
                            const IconImport& icons = {}, const DataGenProgress& progress = {});

struct GenerateOptions {
  std::filesystem::path war3Folder;  // the game's folder (setting "warPath"); empty: none
  IconStore* icons = nullptr;        // with iconSink: import the art of new entries
  ResourceSink* iconSink = nullptr;
  DataGenProgress progress;
  // Take the names of heroes, items and abilities the store's other versions give the same
  // objects, the newest version first (TakeNames): the shipped tables name them in English.
  // Off, the tables keep the map's own names.
  bool namesFromStore = false;
};

// Generates the tables of the map at mapPath (tried as given and then inside the game folder)
// and writes them into the store's archive under targetFile, in the store's reference order.
// An error with a one-line reason when the map cannot be opened or the file cannot be written;
// *tables receives the generated tables when given (also when they could not be written).
Result<void> GenerateVersionData(std::string_view targetFile, const std::filesystem::path& mapPath,
                                 DotaDataStore& store, const GenerateOptions& options, DataGenReport* report,
                                 DotaData* tables = nullptr);

// The store's "load data from map" action.
class MapDataGenerator : public DataGenerator {
 public:
  explicit MapDataGenerator(GenerateOptions options) : options_(std::move(options)) {}
  Result<void> generate(std::string_view mapPath, std::string_view targetFile, DotaDataStore& store) override;
  const DataGenReport& lastReport() const { return report_; }

 private:
  GenerateOptions options_;
  DataGenReport report_;
};

// A ResourceSink writing into a resource archive.
class ResourceArchive;
std::unique_ptr<ResourceSink> MakeArchiveSink(ResourceArchive& archive);

}  // namespace vantor
