/*
 * Turns a version's data file into linked tables, answers lookups on them and writes them back as
 * text. Parse fills the tables line by line through ReadEntries, and PostLoad then links them: it
 * builds the id indexes first, because resolving skills and recipes goes through them, then sets
 * owners, short names and the recipe order. Entries refer to each other by table position, with 0
 * for none, while the ids from the file are kept beside them so that linking can be repeated and
 * the text written again. DataFileObjectIds shares the line reader and the limits but builds no
 * tables.
 */
#include "analysis/dota_data.h"

#include <algorithm>
#include <cstdio>

#include "gamedata/resource_archive.h"
#include "core/text.h"

namespace vantor {

namespace {

// PostLoad starts at hero 1, so the short name is set here. FormatVersionData also writes this
// hero for reference positions that no current hero takes.
HeroInfo PlaceholderHero() {
  HeroInfo hero;
  hero.name = "No Hero";
  hero.icon = "Empty";
  hero.tavern = -1;
  hero.shortName = hero.name;
  return hero;
}

ItemInfo PlaceholderItem() {
  ItemInfo item;
  item.name = "Empty slot";
  item.icon = "emptyslot";
  return item;
}

AbilityInfo PlaceholderAbility() {
  AbilityInfo ability;
  ability.name = "None";
  ability.icon = "Empty";
  return ability;
}

enum class Section { None, Hero, Item, Ability, Recipe };

using Fields = std::vector<std::string_view>;

void Note(DotaData& data, int line, std::string reason) { data.loadNotes.push_back({line, std::move(reason)}); }

// A line with too few fields reads as if the missing ones were empty, so callers can ask for fixed
// positions without checking the count.
std::string_view Field(const Fields& fields, size_t i) { return i < fields.size() ? fields[i] : std::string_view(); }

// Walks the entry lines of a data file: entry(section, line number, fields) for each, note(line
// number, reason) for lines that are not entries. An unknown section header ends the reading.
template <class Entry, class NoteOf>
void ReadEntries(std::string_view text, Entry entry, NoteOf note) {
  DataFileLines lines(text);
  std::string_view line;
  Fields fields;
  Section section = Section::None;
  // Only the first stray line is noted, so a file without headers does not fill the notes with one
  // message per line.
  bool warnedOutside = false;
  while (lines.next(line)) {
    const int number = lines.lineNumber();
    if (!line.empty() && line[0] == '[') {
      // Headers must match the whole line, case included. Since a line starting with '[' is taken
      // for a header before its section is considered, AppendIdText quotes a recipe result id that
      // begins with one.
      if (line == "[HERO]") section = Section::Hero;
      else if (line == "[ITEM]") section = Section::Item;
      else if (line == "[ABILITY]") section = Section::Ability;
      else if (line == "[RECIPE]") section = Section::Recipe;
      else {
        note(number, "unknown section " + DataText(line) + "; the rest of the file is ignored");
        break;
      }
      continue;
    }
    if (section == Section::None) {
      if (!line.empty() && !warnedOutside) {
        note(number, "entry before the first section header is ignored");
        warnedOutside = true;
      }
      continue;
    }
    SplitDataFields(line, fields);
    entry(section, number, fields);
  }
}

// The non-empty id fields from position first on, at most max of them (to); true when more
// were there and had to be dropped.
bool ReadIds(const Fields& fields, size_t first, int max, std::vector<ObjectId>& to) {
  int kept = 0;
  for (size_t i = first; i < fields.size(); ++i) {
    ObjectId id = ParseDataObjectId(fields[i]);
    if (id == 0) continue;
    // Tested after empty fields are skipped, so with max 16 a line of 16 ids and trailing commas
    // loses nothing and returns false; a 17th real id returns true.
    if (kept >= max) return true;
    to.push_back(id);
    ++kept;
  }
  return false;
}

// Trims leading spaces and trailing spaces, CR and LF.
std::string TrimName(std::string_view s) {
  size_t first = 0;
  while (first < s.size() && s[first] == ' ') ++first;
  size_t last = s.size();
  while (last > first && (s[last - 1] == ' ' || s[last - 1] == '\r' || s[last - 1] == '\n')) --last;
  return std::string(s.substr(first, last - first));
}

// Id 0 is refused even if the list holds it, so an empty id cannot match an entry.
bool HasId(const std::vector<ObjectId>& ids, ObjectId id) {
  return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Each table gets its entry 0 before anything is read, so the first entry parsed lands at index 1
// and a stored 0 can mean "none".
DotaData::DotaData() {
  heroes.push_back(PlaceholderHero());
  items.push_back(PlaceholderItem());
  abilities.push_back(PlaceholderAbility());
}

DotaData DotaData::Parse(std::string_view text) {
  DotaData data;
  auto note = [&](int line, std::string reason) { Note(data, line, std::move(reason)); };
  // Reads an entry's trailing ids and notes an overflow under the entry's line number; the entry
  // itself is kept with its first max ids.
  auto ids = [&](int line, const Fields& fields, size_t first, int max, const char* what) {
    std::vector<ObjectId> read;
    if (ReadIds(fields, first, max, read))
      note(line, std::string("more than ") + std::to_string(max) + " ids for one " + what + "; the rest are dropped");
    return read;
  };
  ReadEntries(text, [&](Section section, int number, const Fields& fields) {
    switch (section) {
      case Section::Hero: {
        // The count includes the placeholder, so the table holds 255 real heroes and the 256th is
        // dropped. Items and abilities are limited the same way, at 511 and 1023; recipes have no
        // placeholder and reach the full 256.
        if (data.HeroCount() >= kMaxHeroes) {
          Note(data, number, "more than 255 heroes; hero dropped");
          break;
        }
        HeroInfo hero;
        hero.name = DataText(Field(fields, 0));
        hero.properName = DataText(Field(fields, 1));
        hero.tavern = ParseDataInt(Field(fields, 2));
        hero.icon = DataText(Field(fields, 3));
        hero.tavernSlot = ParseDataInt(Field(fields, 4));
        hero.heroNumber = ParseDataInt(Field(fields, 5));
        if (hero.heroNumber < 0 || hero.heroNumber > 255) {
          Note(data, number, "hero number " + std::to_string(hero.heroNumber) + " outside 0-255; taken as none");
          hero.heroNumber = 0;
        }
        // The five skill ids take fields 6 to 10 whether or not a slot is filled, which is why the
        // unit ids can start at field 11.
        for (int s = 0; s < kHeroSkillSlots; ++s) hero.skillIds[s] = ParseDataObjectId(Field(fields, 6 + s));
        hero.unitIds = ids(number, fields, 11, kMaxHeroUnitIds, "hero");
        // Taken before push_back, when the count equals the position the hero is about to get;
        // after it the index would be one too high.
        hero.index = data.HeroCount();
        data.heroes.push_back(std::move(hero));
        break;
      }
      case Section::Item: {
        if (data.ItemCount() >= kMaxItems) {
          Note(data, number, "more than 511 items; item dropped");
          break;
        }
        ItemInfo item;
        item.name = DataText(Field(fields, 0));
        item.cost = ParseDataInt(Field(fields, 1));
        item.icon = DataText(Field(fields, 2));
        item.ids = ids(number, fields, 3, kMaxItemIds, "item");
        item.index = data.ItemCount();
        data.items.push_back(std::move(item));
        break;
      }
      case Section::Ability: {
        if (data.AbilityCount() >= kMaxAbilities) {
          Note(data, number, "more than 1023 abilities; ability dropped");
          break;
        }
        AbilityInfo ability;
        ability.name = DataText(Field(fields, 0));
        ability.slot = ParseDataInt(Field(fields, 1));
        // The slot is clamped here, so an ability read from a file can be used with the 0-4 range
        // that HeroSkill accepts.
        if (ability.slot < 0 || ability.slot > 4) {
          Note(data, number, "skill slot " + std::to_string(ability.slot) + " outside 0-4; taken as 4");
          ability.slot = 4;
        }
        ability.icon = DataText(Field(fields, 2));
        ability.ids = ids(number, fields, 3, kMaxAbilityIds, "ability");
        ability.index = data.AbilityCount();
        data.abilities.push_back(std::move(ability));
        break;
      }
      case Section::Recipe: {
        if (data.RecipeCount() >= kMaxRecipes) {
          Note(data, number, "more than 256 recipes; recipe dropped");
          break;
        }
        RecipeInfo recipe;
        recipe.resultId = ParseDataObjectId(Field(fields, 0));
        // Fields after the result come in pairs of id and count. A last id without a count gets
        // the value of an empty field, 0, and PostLoad then marks the recipe unusable. Components
        // beyond 16 are still stored, so that writing the tables keeps them.
        for (size_t i = 1; i < fields.size(); i += 2) {
          RecipeComponent part;
          part.id = ParseDataObjectId(fields[i]);
          part.count = ParseDataInt(Field(fields, i + 1));
          recipe.components.push_back(part);
        }
        data.recipes.push_back(std::move(recipe));
        break;
      }
      case Section::None:
        break;
    }
  }, note);
  // Runs after the last line, since a hero may name an ability, or a recipe an item, that comes
  // later in the file.
  data.PostLoad();
  return data;
}

std::vector<ObjectId> DataFileObjectIds(std::string_view text) {
  std::vector<ObjectId> ids;
  // These counters repeat Parse's capacity checks. Without them the ids of entries that Parse
  // drops would be reported as known to the version.
  int heroes = 1, items = 1, abilities = 1;  // the placeholders count, as in the tables
  ReadEntries(text, [&](Section section, int /*line*/, const Fields& fields) {
    switch (section) {
      case Section::Hero:
        // Both parts belong to the if: the entry is counted even when it has no ids, as Parse
        // counts it. The overflow result is ignored, because ReadIds has already kept the same
        // first ids that Parse would.
        if (heroes < kMaxHeroes) ++heroes, ReadIds(fields, 11, kMaxHeroUnitIds, ids);
        break;
      case Section::Item:
        if (items < kMaxItems) ++items, ReadIds(fields, 3, kMaxItemIds, ids);
        break;
      case Section::Ability:
        if (abilities < kMaxAbilities) ++abilities, ReadIds(fields, 3, kMaxAbilityIds, ids);
        break;
      case Section::Recipe:
      case Section::None:
        break;
    }
  }, [](int, std::string&&) {});
  // Sorting comes first because std::unique removes only neighbouring repeats; callers that search
  // the result by bisection need the order too.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

void DotaData::PostLoad() {
  // Must come first: AbilityById and ItemById below use these indexes, and ids edited in tables of
  // unchanged size would otherwise be looked up in the old ones.
  BuildIdIndexes();
  // Abilities: owners are recomputed from the heroes' skills.
  for (auto& ability : abilities) ability.owner = 0;
  for (int h = 1; h < HeroCount(); ++h) {
    HeroInfo& hero = heroes[h];
    // While heroes are visited, owner is 0 for unclaimed, a hero index for one owner and -1 for
    // several. If heroes 3, 7 and 9 share a skill, it goes 3, -1, -1; going back to 0 at the
    // second hero would let the third claim it. The loop after this one turns -1 into 0. One hero
    // with the ability in two slots remains its owner.
    for (int s = 0; s < kHeroSkillSlots; ++s) {
      const AbilityInfo* found = AbilityById(hero.skillIds[s]);
      if (!found) {
        hero.skills[s] = 0;
        continue;
      }
      hero.skills[s] = found->index;
      AbilityInfo& ability = abilities[found->index];
      if (ability.owner == 0)
        ability.owner = h;
      else if (ability.owner != h)
        ability.owner = -1;
    }
    // Trimmed before the words are split, since a leading space would make the first word empty.
    hero.name = TrimName(hero.name);
    hero.properName = TrimName(hero.properName);
    // The short name is the shorter of the title's and the proper name's first word: a title
    // whose first word is longer than the proper name's gives way to the proper name.
    size_t a = hero.name.find(' ');
    size_t b = hero.properName.find(' ');
    // The position of the first space is the length of the first word, and -1 stands for a single
    // word. The title gives way only when its word is at least two letters longer than the proper
    // name's: 6 against 5 keeps the title, 6 against 4 takes the proper name's four letters. A
    // one-word title is kept, as -1 cannot exceed pb + 1.
    long long pa = a == std::string::npos ? -1 : static_cast<long long>(a);
    long long pb = b == std::string::npos ? -1 : static_cast<long long>(b);
    if (pa > pb + 1)
      hero.shortName = pb < 0 ? hero.properName : hero.properName.substr(0, b);
    else
      hero.shortName = pa < 0 ? hero.name : hero.name.substr(0, a);
  }
  for (auto& ability : abilities)
    if (ability.owner < 0) ability.owner = 0;

  // Clears what an earlier run assigned, so that an item whose recipe is no longer usable does not
  // stay Assembled. RecipeScroll is left as it is.
  for (auto& item : items) {
    item.recipe = -1;
    if (item.kind == ItemKind::Assembled) item.kind = ItemKind::Plain;
  }

  // Resolve the recipes' ids to items and decide which recipes builds may apply.
  for (auto& recipe : recipes) {
    const ItemInfo* result = ItemById(recipe.resultId);
    recipe.result = result ? result->index : 0;
    // Index 0 is both "not found" and the placeholder, so a recipe cannot produce or consume the
    // placeholder item.
    recipe.usable = recipe.result != 0 && !recipe.components.empty() &&
                    static_cast<int>(recipe.components.size()) <= kMaxRecipeComponents;
    for (auto& part : recipe.components) {
      const ItemInfo* item = ItemById(part.id);
      part.item = item ? item->index : 0;
      if (part.item == 0 || part.count < 1) recipe.usable = false;
    }
  }
  // A recipe is part of a cycle when its result can be reached again from its components by
  // following usable recipes (result -> components). Such recipes would let a build turn items
  // into each other forever; they are marked unusable.
  {
    // Several recipes for one item share its list, so the search below follows every usable way of
    // making it.
    std::vector<std::vector<int>> madeFrom(items.size());  // item -> component items, over usable recipes
    for (const auto& recipe : recipes) {
      if (!recipe.usable) continue;
      for (const auto& part : recipe.components) madeFrom[recipe.result].push_back(part.item);
    }
    // The links in madeFrom stay even after a recipe is marked, so the outcome does not depend on
    // the table order: with A made from B and B from A, both are marked. A recipe for C that
    // merely uses A stays usable, because C cannot be reached from A or B.
    for (auto& recipe : recipes) {
      if (!recipe.usable) continue;
      std::vector<char> seen(items.size(), 0);
      std::vector<int> stack;
      for (const auto& part : recipe.components) stack.push_back(part.item);
      bool cycle = false;
      while (!stack.empty() && !cycle) {
        int item = stack.back();
        stack.pop_back();
        if (item == recipe.result) cycle = true;
        // Without this check a search that enters a cycle not containing the result would go round
        // it forever.
        if (seen[item]) continue;
        seen[item] = 1;
        for (int next : madeFrom[item]) stack.push_back(next);
      }
      if (cycle) {
        recipe.usable = false;
        loadNotes.push_back({0, "recipe for " + ObjectIdToText(recipe.resultId) + " is part of a cycle; not used"});
      }
    }
  }
  // Runs before the sort, so these notes follow the order in which the recipes stood. A recipe can
  // get more than one note. One already noted as part of a cycle adds nothing here, because only
  // recipes with valid parts reached that search.
  for (const auto& recipe : recipes) {
    if (static_cast<int>(recipe.components.size()) > kMaxRecipeComponents)
      loadNotes.push_back({0, "recipe for " + ObjectIdToText(recipe.resultId) + " has more than 16 components; not used"});
    if (recipe.components.empty())
      loadNotes.push_back({0, "recipe for " + ObjectIdToText(recipe.resultId) + " has no components; not used"});
    if (recipe.result == 0)
      loadNotes.push_back({0, "recipe result " + ObjectIdToText(recipe.resultId) + " names no item; not used"});
    else if (!recipe.usable)
      for (const auto& part : recipe.components)
        if (part.item == 0 || part.count < 1)
          loadNotes.push_back({0, "recipe for " + ObjectIdToText(recipe.resultId) + " has a component " +
                                      ObjectIdToText(part.id) + " naming no item or with a count below 1; not used"});
  }
  // Item builds try the recipes in this order, so the most expensive one is applied first.
  auto costOf = [this](const RecipeInfo& recipe) { return recipe.result ? items[recipe.result].cost : 0; };
  // Stable, so recipes of equal cost keep their order and the same input gives the same table. A
  // recipe whose result was not found counts as cost 0.
  std::stable_sort(recipes.begin(), recipes.end(), [&](const RecipeInfo& x, const RecipeInfo& y) {
    if (x.usable != y.usable) return x.usable;
    return costOf(x) > costOf(y);
  });
  // Recipe positions are final only after the sort. When several usable recipes make the same
  // item, their costs are equal, so they keep their earlier order and the last of them is the one
  // the item names.
  for (int r = 0; r < RecipeCount(); ++r) {
    if (!recipes[r].usable) continue;
    ItemInfo& item = items[recipes[r].result];
    item.recipe = r;
    item.kind = ItemKind::Assembled;
  }
}

// The bounds test covers negative values as well, so an index from outside can be passed in
// unchecked; index 0 returns the placeholder, not nullptr.
const HeroInfo* DotaData::HeroByIndex(int index) const {
  return index >= 0 && index < HeroCount() ? &heroes[index] : nullptr;
}
const ItemInfo* DotaData::ItemByIndex(int index) const {
  return index >= 0 && index < ItemCount() ? &items[index] : nullptr;
}
const AbilityInfo* DotaData::AbilityByIndex(int index) const {
  return index >= 0 && index < AbilityCount() ? &abilities[index] : nullptr;
}
const RecipeInfo* DotaData::RecipeByIndex(int index) const {
  return index >= 0 && index < RecipeCount() ? &recipes[index] : nullptr;
}

namespace {

// The entry index of `id` in a sorted id index; -1 when no entry holds it.
template <typename Entry>
int FindInIndex(const std::vector<Entry>& index, ObjectId id) {
  // Finds the first entry not below id; that may be the end or a larger id, so both are ruled out
  // before its index is returned.
  auto it = std::lower_bound(index.begin(), index.end(), id, [](const Entry& e, ObjectId v) { return e.id < v; });
  return it != index.end() && it->id == id ? it->index : -1;
}

// Sorted by id; of the entries sharing an id only the one with the highest index stays.
template <typename Entry, typename Table, typename IdsOf>
std::vector<Entry> MakeIdIndex(const Table& table, IdsOf idsOf) {
  std::vector<Entry> index;
  for (size_t i = 0; i < table.size(); ++i)
    for (ObjectId id : idsOf(table[i]))
      if (id != 0) index.push_back({id, static_cast<int>(i)});
  // Within one id the higher index sorts first, and std::unique keeps the first of a run: if
  // entries 5 and 9 both hold an id, 9 stays. That is the answer the backward scans in the lookups
  // give, so both paths agree.
  std::sort(index.begin(), index.end(),
            [](const Entry& a, const Entry& b) { return a.id != b.id ? a.id < b.id : a.index > b.index; });
  index.erase(std::unique(index.begin(), index.end(), [](const Entry& a, const Entry& b) { return a.id == b.id; }),
              index.end());
  return index;
}

}  // namespace

// The indexes store positions, not pointers, so they stay right when the tables are copied or
// moved together with them.
void DotaData::BuildIdIndexes() {
  idIndexes_.heroes = MakeIdIndex<IdIndex>(
      heroes, [](const HeroInfo& h) -> const auto& { return h.unitIds; });
  idIndexes_.items = MakeIdIndex<IdIndex>(
      items, [](const ItemInfo& i) -> const auto& { return i.ids; });
  idIndexes_.abilities = MakeIdIndex<IdIndex>(
      abilities, [](const AbilityInfo& a) -> const auto& { return a.ids; });
  // The sizes are recorded so that IdIndexesFit can notice entries added or removed later, when
  // stored positions might point past the end or at another entry.
  idIndexes_.heroCount = heroes.size();
  idIndexes_.itemCount = items.size();
  idIndexes_.abilityCount = abilities.size();
  idIndexes_.built = true;
}

bool DotaData::IdIndexesFit() const {
  return idIndexes_.built && idIndexes_.heroCount == heroes.size() && idIndexes_.itemCount == items.size() &&
         idIndexes_.abilityCount == abilities.size();
}

const HeroInfo* DotaData::HeroByUnitId(ObjectId id) const {
  if (IdIndexesFit()) {
    const int i = id != 0 ? FindInIndex(idIndexes_.heroes, id) : -1;
    return i >= 0 ? &heroes[static_cast<size_t>(i)] : nullptr;
  }
  // Slower path for tables without fitting indexes, such as tables still being built; scanning
  // from the end lets the higher index win, as in the index.
  for (int i = HeroCount() - 1; i >= 0; --i)
    if (HasId(heroes[i].unitIds, id)) return &heroes[i];
  return nullptr;
}

// Numbers have no index and are scanned each time. The scan includes the placeholder, whose number
// is 0, so 0 has to be refused first.
const HeroInfo* DotaData::HeroByNumber(int heroNumber) const {
  if (heroNumber == 0) return nullptr;
  for (int i = HeroCount() - 1; i >= 0; --i)
    if (heroes[i].heroNumber == heroNumber) return &heroes[i];
  return nullptr;
}

const ItemInfo* DotaData::ItemById(ObjectId id) const {
  if (IdIndexesFit()) {
    const int i = id != 0 ? FindInIndex(idIndexes_.items, id) : -1;
    return i >= 0 ? &items[static_cast<size_t>(i)] : nullptr;
  }
  for (int i = ItemCount() - 1; i >= 0; --i)
    if (HasId(items[i].ids, id)) return &items[i];
  return nullptr;
}

const AbilityInfo* DotaData::AbilityById(ObjectId id) const {
  if (IdIndexesFit()) {
    const int i = id != 0 ? FindInIndex(idIndexes_.abilities, id) : -1;
    return i >= 0 ? &abilities[static_cast<size_t>(i)] : nullptr;
  }
  for (int i = AbilityCount() - 1; i >= 0; --i)
    if (HasId(abilities[i].ids, id)) return &abilities[i];
  return nullptr;
}

const AbilityInfo* DotaData::HeroSkill(int heroIndex, int slot) const {
  const HeroInfo* hero = HeroByIndex(heroIndex);
  // A slot value of 0 would be a valid index and return the placeholder ability, so it is turned
  // into nullptr here.
  if (!hero || slot < 0 || slot >= kHeroSkillSlots || hero->skills[slot] == 0) return nullptr;
  return AbilityByIndex(hero->skills[slot]);
}

const AbilityInfo* DotaData::HeroSkillById(ObjectId id, int heroIndex) const {
  const HeroInfo* hero = HeroByIndex(heroIndex);
  if (!hero) return nullptr;
  // Can differ from AbilityById when two abilities share an id: if entries 4 and 9 both hold it
  // and the hero has 4 as a skill, this returns 4 while AbilityById returns 9.
  for (int s = 0; s < kHeroSkillSlots; ++s) {
    const AbilityInfo* ability = hero->skills[s] ? AbilityByIndex(hero->skills[s]) : nullptr;
    if (ability && HasId(ability->ids, id)) return ability;
  }
  return nullptr;
}

ObjectRef DotaData::ObjectById(ObjectId id) const {
  // The order decides for an id present in several tables: an ability hides an item with the same
  // id, and a hero hides both.
  if (const HeroInfo* hero = HeroByUnitId(id)) return {ObjectKind::Hero, hero->index, hero->name};
  if (const AbilityInfo* ability = AbilityById(id)) return {ObjectKind::Ability, ability->index, ability->name};
  if (const ItemInfo* item = ItemById(id)) return {ObjectKind::Item, item->index, item->name};
  return {};
}

std::string_view DotaData::ItemIconName(int itemIndex) const {
  const ItemInfo* item = ItemByIndex(itemIndex);
  if (!item || item->kind == ItemKind::RecipeScroll) return kScrollIconName;
  return item->icon;
}

// Copies both tables, so the reference does not depend on how long the source data lives.
ReferenceData ReferenceData::Of(const DotaData& data) { return ReferenceData{data.heroes, data.items}; }

bool NameMatch(std::string_view a, std::string_view b) {
  auto keep = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  size_t i = 0, j = 0;
  while (true) {
    while (i < a.size() && !keep(a[i])) ++i;
    while (j < b.size() && !keep(b[j])) ++j;
    // Both names must run out together: "Boots" against "Boots 2" stops with the 2 left over and
    // fails, while "Kel'Thuzad" and "kelthuzad" end at the same time and match. Two names without
    // any ASCII letter or digit also match.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (AsciiLower(a[i]) != AsciiLower(b[j])) return false;
    ++i;
    ++j;
  }
}

std::vector<std::pair<std::string, std::string>> IconCaptions(const DotaData& data) {
  std::vector<std::pair<std::string, std::string>> captions;
  for (int i = 1; i < data.HeroCount(); ++i) captions.emplace_back(data.heroes[i].icon, data.heroes[i].name);
  for (const auto& ability : data.abilities) captions.emplace_back(ability.icon, ability.name);
  for (const auto& item : data.items) captions.emplace_back(item.icon, item.name);
  return captions;
}

std::string VersionDataFileName(VersionNumber version) { return "dota\\" + FormatVersion(version) + ".txt"; }

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  // The text is cut before the replacements, which swap one character for one, so the written
  // field holds at most kDataTextMax characters between its quotes.
  for (char c : text.substr(0, kDataTextMax)) {
    if (c == '"') c = '\'';
    if (c == '\r' || c == '\n') c = ' ';
    out += c;
  }
  out += '"';
}

void AppendNumber(std::string& out, int value) {
  // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  out += buf;
}

// An id as its four characters. The game's ids are letters and digits; an id that would not
// read back as one field (a comma inside, a leading '[' or space, a trailing space) is quoted.
void AppendIdText(std::string& out, ObjectId id) {
  std::string text = ObjectIdToText(id);
  // The test for empty text comes first because front() and back() need at least one character. An
  // id that itself contains a double quote is written without surrounding quotes.
  bool quote = !text.empty() && text.find('"') == std::string::npos &&
               (text.find(',') != std::string::npos || text.front() == '[' || text.front() == ' ' || text.back() == ' ');
  if (quote) out += '"';
  out += text;
  if (quote) out += '"';
}

// Puts the comma before the id, so it fits after a field already written; a recipe's result id
// starts its line and goes through AppendIdText directly.
void AppendId(std::string& out, ObjectId id) {
  out += ',';
  AppendIdText(out, id);
}

// Places current entries at the positions of matching reference entries. Returns the order of
// current indices; 0 stands for a placeholder line. Each reference position is taken at most
// once: a second entry with a matching name is appended rather than replacing the first.
template <typename Entry, typename Match>
std::vector<int> OrderByReference(const std::vector<Entry>& current, const std::vector<Entry>& reference, Match match) {
  std::vector<int> order(std::max<size_t>(reference.size(), 1), 0);
  std::vector<int> appended;
  for (size_t i = 1; i < current.size(); ++i) {
    bool placed = false;
    for (size_t r = 1; r < reference.size(); ++r) {
      // 0 marks a free position and cannot be mistaken for a current entry, since i starts at 1.
      // If entries 1 and 2 both match reference 3, entry 1 takes it and entry 2 goes to the end,
      // so neither is lost.
      if (order[r] == 0 && match(current[i], reference[r])) {
        order[r] = static_cast<int>(i);
        placed = true;
        break;
      }
    }
    if (!placed) appended.push_back(static_cast<int>(i));
  }
  order.insert(order.end(), appended.begin(), appended.end());
  return order;
}

}  // namespace

std::string FormatVersionData(const DotaData& data, const ReferenceData& reference) {
  std::string out;
  out += "[HERO]\r\n";
  auto heroOrder = OrderByReference(data.heroes, reference.heroes,
                                    [](const HeroInfo& a, const HeroInfo& b) { return NameMatch(a.name, b.name); });
  const HeroInfo placeholderHero = PlaceholderHero();
  for (int index : heroOrder) {
    // The fields must be written in the positions Parse reads them from; a field added or moved
    // here has to change there and in DataFileObjectIds as well.
    const HeroInfo& hero = index == 0 ? placeholderHero : data.heroes[index];
    AppendQuoted(out, hero.name);
    out += ',';
    AppendQuoted(out, hero.properName);
    out += ',';
    AppendNumber(out, hero.tavern);
    out += ',';
    AppendQuoted(out, hero.icon);
    out += ',';
    AppendNumber(out, hero.tavernSlot);
    out += ',';
    AppendNumber(out, hero.heroNumber);
    for (ObjectId id : hero.skillIds) AppendId(out, id);
    for (ObjectId id : hero.unitIds) AppendId(out, id);
    out += "\r\n";
  }
  out += "[ITEM]\r\n";
  auto itemOrder = OrderByReference(data.items, reference.items, [](const ItemInfo& a, const ItemInfo& b) {
    // Halving the kind puts Plain and RecipeScroll together (0 and 1 give 0) and Assembled apart
    // (2 gives 1). An assembled item therefore cannot take the place of a scroll with the same
    // name. Kinds are not written to the file, so a scroll comes back as Plain and still has to
    // match.
    return static_cast<int>(a.kind) / 2 == static_cast<int>(b.kind) / 2 && NameMatch(a.name, b.name);
  });
  const ItemInfo placeholderItem = PlaceholderItem();
  for (int index : itemOrder) {
    const ItemInfo& item = index == 0 ? placeholderItem : data.items[index];
    AppendQuoted(out, item.name);
    out += ',';
    AppendNumber(out, item.cost);
    out += ',';
    AppendQuoted(out, item.icon);
    for (ObjectId id : item.ids) AppendId(out, id);
    out += "\r\n";
  }
  out += "[ABILITY]\r\n";
  // Ability positions may change between files without harm, because heroes name their skills by
  // id and PostLoad looks them up again.
  for (int i = 1; i < data.AbilityCount(); ++i) {
    const AbilityInfo& ability = data.abilities[i];
    AppendQuoted(out, ability.name);
    out += ',';
    AppendNumber(out, ability.slot);
    out += ',';
    AppendQuoted(out, ability.icon);
    for (ObjectId id : ability.ids) AppendId(out, id);
    out += "\r\n";
  }
  out += "[RECIPE]\r\n";
  // Unusable recipes are written too, with their ids and counts unchanged; the usable flag is not
  // stored but worked out again on loading.
  for (const auto& recipe : data.recipes) {
    AppendIdText(out, recipe.resultId);
    for (const auto& part : recipe.components) {
      AppendId(out, part.id);
      out += ',';
      AppendNumber(out, part.count);
    }
    out += "\r\n";
  }
  return out;
}

bool SaveVersionData(const DotaData& data, const ReferenceData& reference, ResourceArchive& archive,
                     std::string_view fileName) {
  // The whole text is built before the archive is touched, and the archive's own result is handed
  // to the caller.
  std::string text = FormatVersionData(data, reference);
  return archive.writeFile(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace vantor
