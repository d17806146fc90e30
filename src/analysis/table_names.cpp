#include "analysis/table_names.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/object_id.h"

namespace vantor {

namespace {

// "Dagon 3" -> ("Dagon", "3"); an empty level when the name does not end in a space and digits.
std::pair<std::string_view, std::string_view> SplitLevel(std::string_view name) {
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits == name.size() || digits < 2 || name[digits - 1] != ' ') return {name, {}};
  return {name.substr(0, digits - 1), name.substr(digits)};
}

// The first source entry (from index 1) that holds one of the ids.
template <typename Entry, typename Table>
const Entry* FindByIds(const std::vector<ObjectId>& ids, const std::vector<const DotaData*>& sources, Table table) {
  for (const DotaData* source : sources) {
    if (!source) continue;
    const std::vector<Entry>& entries = source->*table;
    for (ObjectId id : ids) {
      if (id == 0 || IsMadeUpItemId(id)) continue;
      for (size_t k = entries.size(); k-- > 1;) {
        const Entry& e = entries[k];
        for (ObjectId other : e.ids)
          if (other == id && !e.name.empty()) return &e;
      }
    }
  }
  return nullptr;
}

bool IsPlainAscii(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The English end of a name in two languages: the ASCII text after its last non-ASCII character,
// without the spaces around it; empty for names in one script and for an end of fewer than three
// letters.
std::string_view EnglishTail(std::string_view name) {
  size_t start = name.size();
  while (start > 0 && static_cast<unsigned char>(name[start - 1]) < 0x80) --start;
  if (start == 0) return {};
  std::string_view tail = name.substr(start);
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  while (!tail.empty() && tail.back() == ' ') tail.remove_suffix(1);
  int letters = 0;
  for (char c : tail) letters += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return letters >= 3 ? tail : std::string_view();
}

// A name's ASCII letters and digits in lower case.
std::string NameKey(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') key += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key += c;
  }
  return key;
}

// The source item whose name the item's name ends with ("斯嘉蒂之眼Eye of Skadi", "Purification
// PotionClarity Potion": the maps of other languages often keep the English name at the end);
// the longest such name of the first source that has one. Names shorter than five letters are
// not looked for: they would be found inside too many others.
const ItemInfo* FindByNameEnd(std::string_view name, const std::vector<const DotaData*>& sources) {
  const std::string key = NameKey(name);
  for (const DotaData* source : sources) {
    if (!source) continue;
    const ItemInfo* best = nullptr;
    size_t bestLength = 0;
    for (size_t k = 1; k < source->items.size(); ++k) {
      const std::string other = NameKey(source->items[k].name);
      if (other.size() < 5 || other.size() <= bestLength || other.size() > key.size()) continue;
      if (key.compare(key.size() - other.size(), other.size(), other) != 0) continue;
      best = &source->items[k];
      bestLength = other.size();
    }
    if (best) return best;
  }
  return nullptr;
}

}  // namespace

bool IsMadeUpItemId(ObjectId id) {
  return ((id >> 24) & 0xFF) == 'X' && ((id >> 16) & 0xFF) == 'x';
}

TakenNames TakeNames(DotaData& tables, const std::vector<const DotaData*>& sources) {
  TakenNames taken;
  for (size_t h = 1; h < tables.heroes.size(); ++h) {
    HeroInfo& hero = tables.heroes[h];
    const HeroInfo* from = nullptr;
    for (const DotaData* source : sources) {
      if (!source) continue;
      for (ObjectId unit : hero.unitIds)
        if (const HeroInfo* s = source->HeroByUnitId(unit); s && !from) from = s;
      if (from) break;
    }
    for (const DotaData* source : sources) {
      if (from || !source || hero.heroNumber <= 0) break;
      from = source->HeroByNumber(hero.heroNumber);
    }
    if (!from || from->name.empty()) continue;
    if (from->name != hero.name || from->properName != hero.properName) ++taken.heroes;
    hero.name = from->name;
    if (!from->properName.empty()) hero.properName = from->properName;
  }

  // Items: by id; then the upgrade levels known only by made-up ids, after their first level.
  std::unordered_map<std::string, std::string> renamedBase;  // old name without level -> new one
  std::vector<size_t> unmatched;
  for (size_t i = 1; i < tables.items.size(); ++i) {
    ItemInfo& item = tables.items[i];
    const ItemInfo* from = FindByIds<ItemInfo>(item.ids, sources, &DotaData::items);
    // A name in two languages ("血棘BloodThorn") is the map's own word for which item it is: an id
    // match naming another item (ids were given to new items over the versions) gives way to it.
    const std::string_view english = EnglishTail(item.name);
    if (!english.empty() && from && NameKey(from->name) != NameKey(english)) from = nullptr;
    if (!from) from = FindByNameEnd(item.name, sources);
    if (!from && !english.empty()) {
      std::string name(english);
      if (name != item.name) ++taken.items;
      item.name = std::move(name);
      continue;
    }
    if (!from) {
      unmatched.push_back(i);
      continue;
    }
    if (from->name != item.name) ++taken.items;
    auto [oldBase, oldLevel] = SplitLevel(item.name);
    auto [newBase, newLevel] = SplitLevel(from->name);
    if (oldLevel == "1" && newLevel == "1") renamedBase.emplace(std::string(oldBase), std::string(newBase));
    item.name = from->name;
  }
  for (size_t i : unmatched) {
    ItemInfo& item = tables.items[i];
    auto [base, level] = SplitLevel(item.name);
    if (level.empty()) continue;
    auto it = renamedBase.find(std::string(base));
    if (it == renamedBase.end()) continue;
    std::string name = it->second + " " + std::string(level);
    if (name != item.name) ++taken.items;
    item.name = std::move(name);
  }

  // Abilities: by id; a skill no source knows by id and whose name is not in English at all
  // takes the name of the skill in the same slot of the same hero (found by unit).
  auto sameSkill = [&](size_t a) -> const AbilityInfo* {
    for (const HeroInfo& hero : tables.heroes) {
      for (int slot = 0; slot < kHeroSkillSlots; ++slot) {
        if (hero.skills[static_cast<size_t>(slot)] != static_cast<int>(a)) continue;
        for (const DotaData* source : sources) {
          if (!source) continue;
          for (ObjectId unit : hero.unitIds)
            if (const HeroInfo* s = source->HeroByUnitId(unit))
              if (const AbilityInfo* skill = source->HeroSkill(s->index, slot); skill && !skill->name.empty())
                return skill;
        }
      }
    }
    return nullptr;
  };
  for (size_t a = 1; a < tables.abilities.size(); ++a) {
    AbilityInfo& ability = tables.abilities[a];
    const AbilityInfo* from = FindByIds<AbilityInfo>(ability.ids, sources, &DotaData::abilities);
    if (!from && !IsPlainAscii(ability.name)) from = sameSkill(a);
    if (!from) continue;
    if (from->name != ability.name) ++taken.abilities;
    ability.name = from->name;
  }
  return taken;
}

}  // namespace vantor
