#pragma once
// The DotA data tables of one map version: heroes, items, abilities and item recipes, keyed by
// the object ids that appear in replays. A version's tables come from its data file
// "dota\<version>.txt" in the resource archive. Once loaded they never change: the data store
// (dota_data_store.h) hands them out as std::shared_ptr<const DotaData> and every replay of that
// version shares them. Views and reports keep table indices, never pointers.
//
// Index 0 of heroes, items and abilities is a placeholder meaning "none"; recipes have none.
//
// Data file format (8-bit text, lines end in CR LF), sections in this order:
//   [HERO]    "name","proper name",tavern,"icon",tavern slot,hero number,5 skill ids,unit ids...
//   [ITEM]    "name",cost,"icon",ids...
//   [ABILITY] "name",slot,"icon",ids...
//   [RECIPE]  result id,component id,count,component id,count...
// Ids are four characters (ObjectIdToText); a skill slot without an ability is an empty field.
//
// What the reader does with input the format cannot hold (each case leaves a DataFileNote):
//   - entries beyond a table's capacity are dropped;
//   - ids beyond an entry's capacity are dropped (the first ones are kept); empty id fields are
//     skipped, as id 0 means "none";
//   - a hero number outside 0-255 becomes 0 (none); an ability slot outside 0-4 becomes 4;
//   - a recipe whose result or a component names no item, with a count below 1, with more than
//     16 components, or that is part of a cycle (an item that is, through recipes, made from
//     itself) is kept in the table, so a copy of the data keeps it, but is marked unusable:
//     `usable` is false, it is sorted after every usable recipe, and no item names it as its
//     recipe. Item builds only apply usable recipes, so they always terminate.
//   - a section header that is not known ends the reading, as older readers do.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/data_file_text.h"
#include "core/object_id.h"
#include "core/version_number.h"

namespace vantor {

class ResourceArchive;

inline constexpr int kMaxHeroes = 256;
inline constexpr int kMaxItems = 512;
inline constexpr int kMaxAbilities = 1024;
inline constexpr int kMaxRecipes = 256;
inline constexpr int kMaxHeroUnitIds = 16;
inline constexpr int kMaxItemIds = 256;
inline constexpr int kMaxAbilityIds = 16;
inline constexpr int kMaxRecipeComponents = 16;
inline constexpr int kHeroSkillSlots = 5;

// The icon shown for recipe scrolls and for items out of range.
inline constexpr std::string_view kScrollIconName = "BTNSnazzyScroll";

struct HeroInfo {
  int tavern = 0;                   // tavern index 0-31 (see DotaCommonData); -1 for the placeholder
  std::vector<ObjectId> unitIds;    // every unit type that is this hero (alternate forms), <= 16
  std::string name;                 // the hero's title
  std::string properName;           // the hero's first proper name
  std::string icon;                 // base name of the button image
  std::string shortName;            // computed after loading
  std::array<int, kHeroSkillSlots> skills{};         // ability indices per skill slot, 0 = none
  std::array<ObjectId, kHeroSkillSlots> skillIds{};  // the same skills as ids, as in the file
  int tavernSlot = 0;               // button column + 4 x button row in the tavern
  int heroNumber = 0;               // stable across map versions; 0 = none
  int index = 0;
};

enum class ItemKind : int { Plain = 0, RecipeScroll = 1, Assembled = 2 };

struct ItemInfo {
  std::vector<ObjectId> ids;        // every item and unit type standing for this item, <= 256
  std::string name;
  int cost = 0;
  std::string icon;
  int index = 0;
  ItemKind kind = ItemKind::Plain;  // after loading: Plain or Assembled (result of a usable recipe)
  int partner = 0;                  // scroll <-> assembled item; set only while generating data
  int recipe = -1;                  // index of the usable recipe making this item; -1 none
};

struct AbilityInfo {
  std::vector<ObjectId> ids;        // <= 16
  std::string name;
  int owner = 0;                    // the one hero having it as a skill; 0 for none or several
  int slot = 0;                     // skill slot 0-4 (4 when the button is not in the first row)
  std::string icon;
  int index = 0;
};

struct RecipeComponent {
  int item = 0;                     // item index after loading, 0 when the id names no item
  ObjectId id = 0;                  // as in the file
  int count = 0;
};

struct RecipeInfo {
  std::vector<RecipeComponent> components;  // <= 16 in a usable recipe
  int result = 0;                   // item index after loading, 0 when the id names no item
  ObjectId resultId = 0;            // as in the file
  bool usable = true;               // see the header comment
};

// What an object id stands for (ObjectById).
enum class ObjectKind : int { None = 0, Hero = 1, Ability = 2, Item = 3 };
struct ObjectRef {
  ObjectKind kind = ObjectKind::None;
  int index = 0;
  std::string_view name;            // points into the DotaData
};

class DotaData {
 public:
  // Tables holding only the placeholders ("No Hero", "Empty slot", "None").
  DotaData();

  // Reads a data file's text and runs the post-load step. Never fails: malformed lines read as
  // empty texts and zeros; what was refused is listed in loadNotes().
  static DotaData Parse(std::string_view text);

  // The post-load step: skill and recipe ids become indices, ability owners, short names,
  // recipe order and item kinds. Parse runs it; data generation runs it on tables it built.
  // Works from the id fields (skillIds, resultId, component ids), so running it again gives
  // the same result.
  void PostLoad();

  // The tables (index 0 of heroes, items and abilities is the placeholder).
  std::vector<HeroInfo> heroes;
  std::vector<ItemInfo> items;
  std::vector<AbilityInfo> abilities;
  std::vector<RecipeInfo> recipes;  // most expensive result first; unusable ones last

  VersionNumber version = 0;        // the version these tables were loaded for; 0 unknown
  std::vector<DataFileNote> loadNotes;

  // Counts include the placeholders.
  int HeroCount() const { return static_cast<int>(heroes.size()); }
  int ItemCount() const { return static_cast<int>(items.size()); }
  int AbilityCount() const { return static_cast<int>(abilities.size()); }
  int RecipeCount() const { return static_cast<int>(recipes.size()); }

  // Lookups return nullptr when the argument is out of range or nothing matches. Searches by id
  // and by hero number run from the last entry to the first, so of two entries sharing an id
  // the one with the higher index wins. Id 0 and hero number 0 ("none") find nothing.
  const HeroInfo* HeroByIndex(int index) const;
  const ItemInfo* ItemByIndex(int index) const;
  const AbilityInfo* AbilityByIndex(int index) const;
  const RecipeInfo* RecipeByIndex(int index) const;
  const HeroInfo* HeroByUnitId(ObjectId id) const;
  const HeroInfo* HeroByNumber(int heroNumber) const;
  const ItemInfo* ItemById(ObjectId id) const;
  const AbilityInfo* AbilityById(ObjectId id) const;
  // The ability in the hero's skill slot 0-4; nullptr for an empty slot.
  const AbilityInfo* HeroSkill(int heroIndex, int slot) const;
  // The ability among the hero's five skills that has this id.
  const AbilityInfo* HeroSkillById(ObjectId id, int heroIndex) const;
  // Tried as hero unit id, then ability id, then item id.
  ObjectRef ObjectById(ObjectId id) const;
  // The item's icon name; kScrollIconName for a recipe scroll and for an index out of range.
  std::string_view ItemIconName(int itemIndex) const;

 private:
  // The lookups by id run once for every unit order of a game, so PostLoad sorts the ids of each
  // table into an index (for an id several entries hold, the highest index). Tables that were
  // never post-loaded, or that changed size since, are searched entry by entry; after changing
  // the ids of loaded tables, run PostLoad again.
  struct IdIndex {
    ObjectId id = 0;
    int index = 0;
  };
  struct IdIndexes {
    std::vector<IdIndex> heroes, items, abilities;
    size_t heroCount = 0, itemCount = 0, abilityCount = 0;  // the table sizes they were built for
    bool built = false;
  };
  void BuildIdIndexes();
  bool IdIndexesFit() const;
  IdIndexes idIndexes_;
};

// The hero and item tables of the data set that was newest at start-up: a data file written
// later keeps these entries at the same positions (SaveVersionData).
struct ReferenceData {
  std::vector<HeroInfo> heroes;
  std::vector<ItemInfo> items;
  static ReferenceData Of(const DotaData& data);
};

// Two names match when their ASCII letters and digits, compared without regard to case, are
// the same (every other character is skipped).
bool NameMatch(std::string_view a, std::string_view b);

// The captions the icon store gives the tables' images: (icon name, caption) for every hero
// from index 1, every ability and every item, index 0 included, in that order; for an icon named
// twice the later caption wins. The tables themselves never touch the icon store.
std::vector<std::pair<std::string, std::string>> IconCaptions(const DotaData& data);

// The ids a data file gives its heroes (unit ids), items and abilities, sorted and without
// repeats: those of Parse(text), read without building the tables. A game on a renamed map is
// matched against the ids of every version, and most of those versions are never needed whole.
std::vector<ObjectId> DataFileObjectIds(std::string_view text);

// "dota\6.70c.txt" for 6.70c.
std::string VersionDataFileName(VersionNumber version);
inline constexpr std::string_view kCommonDataFileName = "dota\\common.txt";
inline constexpr std::string_view kTempDataFileName = "dota\\temp.txt";

// The data file text for the tables: heroes and items in the order of the reference (entries
// matching a reference entry by NameMatch take its position, positions nobody takes are
// written as placeholder lines, the others follow), abilities and recipes in table order. Skills
// and recipe parts are written from their ids, as read. Double quotes inside texts become
// single quotes and line breaks spaces, so that every text stays one field.
std::string FormatVersionData(const DotaData& data, const ReferenceData& reference);

// Writes FormatVersionData into the archive under fileName (replacing it). False when the
// archive refuses the write.
bool SaveVersionData(const DotaData& data, const ReferenceData& reference, ResourceArchive& archive,
                     std::string_view fileName);

}  // namespace vantor
