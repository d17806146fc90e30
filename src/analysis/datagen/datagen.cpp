#include "analysis/datagen/datagen.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "analysis/table_names.h"
#include "core/object_id.h"
#include "core/text.h"
#include "gamedata/game_files.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/images/map_minimap.h"
#include "gamedata/layered_file_source.h"
#include "gamedata/mpq_file_source.h"
#include "gamedata/objdata/object_data.h"
#include "gamedata/resource_archive.h"

namespace vantor {

const char* const kBuiltInTavernNames[17] = {"Morning Tavern",
                                             "Sunrise Tavern",
                                             "Dawn Tavern",
                                             "Light Tavern",
                                             "Evening Tavern",
                                             "Midnight Tavern",
                                             "Twilight Tavern",
                                             "Dusk Tavern",
                                             "Strength (Sentinel) - Sunrise Tavern",
                                             "Agility (Sentinel) - Morning Tavern",
                                             "Intelligence (Sentinel) - Light Tavern",
                                             "Strength (Scourge) - Dark Tavern",
                                             "Agility (Scourge) - Evening Tavern",
                                             "Intelligence (Scourge) - Midnight Tavern",
                                             "Strength (Neutral) - Dusk Tavern",
                                             "Agility (Neutral) - Dawn Tavern",
                                             "Intelligence (Neutral) - Twilight Tavern"};

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading decimal integer (optional sign, leading spaces skipped); 0 when there is none.
int ToInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  while (i < s.size() && IsDigit(s[i]) && v < 100000000) v = v * 10 + (s[i++] - '0');
  return static_cast<int>(negative ? -v : v);
}

// "ReplaceableTextures\CommandButtons\BTNFoo.blp" -> "BTNFoo".
std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return std::string(path);
}

// The dictionary key of an item name: lower case, spaces skipped.
std::string NameKey(std::string_view name) {
  std::string key;
  for (char c : name)
    if (c != ' ') key += AsciiLower(c);
  return key;
}

// Splits a tooltip at its "|n" line breaks.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '|' && (text[i + 1] == 'n' || text[i + 1] == 'N')) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Where a recipe tooltip's parts list starts: "Requires:" in English maps, "需要：" in the
// Chinese ones. npos when the tooltip names no parts.
size_t FindRecipeParts(std::string_view tooltip) {
  size_t at = tooltip.find("Requires:");
  if (at == std::string_view::npos) at = tooltip.find("\u9700\u8981\uff1a");  // 需要：
  return at;
}

// The line announcing a levelled item, followed by its number of levels: "Buy recipe to upgrade
// (5 levels)", in Chinese maps "可以使用卷轴升级（共5等级）".
constexpr std::string_view kUpgradeTexts[] = {"Buy recipe to upgrade (",
                                              "\u53ef\u4ee5\u4f7f\u7528\u5377\u8f74\u5347\u7ea7\uff08\u5171"};
// "或" ("or") between alternative parts on one line of a Chinese recipe text.
constexpr std::string_view kOrChinese = " \u6216 ";

// The text cut at each occurrence of the separator.
std::vector<std::string_view> SplitAtWord(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  size_t at;
  while ((at = text.find(separator)) != std::string_view::npos) {
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

// "两个" ("two of") before a part's name in Chinese recipe texts.
constexpr std::string_view kTwoOf = "\u4e24\u4e2a";

// "Name x2", "Name*2", "Name×2" -> ("Name", 2); count 0 when the text ends in no such count.
std::pair<std::string_view, int> SplitTrailingCount(std::string_view text) {
  size_t digits = text.size();
  while (digits > 0 && IsDigit(text[digits - 1])) --digits;
  if (digits == text.size() || text.size() - digits > 4) return {text, 0};
  std::string_view name = text.substr(0, digits);
  if (name.ends_with("\u00d7"))  // ×
    name.remove_suffix(2);
  else if (!name.empty() && (name.back() == 'x' || name.back() == 'X' || name.back() == '*'))
    name.remove_suffix(1);
  else
    return {text, 0};
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return {name, ToInt(text.substr(digits))};
}

// Element k of a comma list, read as an integer.
int IntElement(const ObjectRecord& r, std::string_view field, size_t k) { return ToInt(r.element(field, k)); }

}  // namespace

std::string CleanItemName(std::string_view text, size_t max) {
  if (StartsWithNoCase(text, "Disabled ")) text.remove_prefix(9);
  text = text.substr(0, std::min(max, text.size()));
  std::string out;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  while (i < text.size()) {
    char c = text[i];
    if (c == '|' && i + 1 < text.size()) {
      char code = AsciiLower(text[i + 1]);
      if (code == 'c') {
        i = std::min(text.size(), i + 10);
        continue;
      }
      if (code == 'r' || code == 'n') {
        i += 2;
        continue;
      }
    }
    if (c == '-' && i > 0 && text[i - 1] == ' ') break;
    if (c == '(' && !(i + 1 < text.size() && IsDigit(text[i + 1]))) break;
    out += c;
    ++i;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (EndsWithNoCase(out, "Recipe")) {
    out.resize(out.size() - 6);
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  return out;
}

std::string PseudoIdCounter::next() {
  // Xx01 ... Xx09, Xx0A ... Xx0Z, Xx10 ...: the last character counts 0-9 then A-Z; past Z it
  // goes back to 0 and the third character counts on the same way.
  auto step = [](char& c) {
    if (c == '9') {
      c = 'A';
      return false;
    }
    if (c == 'Z') {
      c = '0';
      return true;  // carry
    }
    ++c;
    return false;
  };
  if (step(id_[3])) step(id_[2]);
  return id_;
}

namespace {

class TableBuilder {
 public:
  TableBuilder(const ObjectTable* units, const ObjectTable* items, const ObjectTable* abilities,
               const DotaCommonData& common, DataGenReport& report, const IconImport& icons,
               const DataGenProgress& progress)
      : units_(units),
        items_(items),
        abilities_(abilities),
        common_(common),
        report_(report),
        icons_(icons),
        progress_(progress) {}

  DotaData build();

 private:
  void progress(int percent, std::string_view text) {
    if (progress_) progress_(percent, text);
  }
  void skip(std::string line) {
    if (report_.skipped.size() < 2000) report_.skipped.push_back(std::move(line));
  }
  void importIcon(std::string_view art, bool big) {
    if (icons_.store && icons_.sink && icons_.gameArt && !art.empty())
      icons_.store->importIcon(*icons_.gameArt, *icons_.sink, art, big);
  }
  const ObjectRecord* findUnit(std::string_view id) const { return units_ ? units_->find(id) : nullptr; }
  const ObjectRecord* findItem(std::string_view id) const { return items_ ? items_->find(id) : nullptr; }
  const ObjectRecord* findAbility(std::string_view id) const { return abilities_ ? abilities_->find(id) : nullptr; }

  void tavernsAndShops();
  std::vector<bool> leftoverTaverns(const std::vector<std::pair<int, int>>& taverns) const;
  void takeTaverns(const std::vector<std::pair<int, int>>& taverns, bool reportMissing);
  bool sellsRecipes(const ObjectRecord& seller) const;
  static void sellList(const ObjectRecord& seller, std::string_view field,
                       const std::function<void(std::string_view)>& fn);
  void addHero(const ObjectRecord& u, int tavern);
  int addAbility(const ObjectRecord& a);
  void offerItem(const ObjectRecord& o);
  int newItem(ItemInfo item, int kind);
  void nameItem(std::string_view rawName, const std::string& name, int item);
  void recipes();
  void recipeText(int scroll, std::string_view text);
  void commitRecipe(RecipeInfo& recipe);
  void extraIds(const ObjectTable* table);
  void abilityUpgrades();
  void costs();
  const ItemInfo* itemByName(std::string_view name) const;
  int itemIndexByName(std::string_view name) const;
  // The item a part of a recipe text names (count updated when the text carries one); 0 if none.
  int partIndex(std::string_view text, int& count) const;

  const ObjectTable* units_;
  const ObjectTable* items_;
  const ObjectTable* abilities_;
  const DotaCommonData& common_;
  DataGenReport& report_;
  IconImport icons_;
  const DataGenProgress& progress_;

  DotaData data_;
  std::vector<int> kinds_;  // item kinds while generating (0 plain, 1 scroll, 2 assembled; negative: cost pending)
  std::unordered_map<std::string, int> takenIds_;
  std::unordered_map<std::string, int> itemNames_;
  PseudoIdCounter pseudoId_;
};

DotaData TableBuilder::build() {
  data_ = DotaData();
  kinds_.assign(1, 0);
  takenIds_.clear();
  itemNames_.clear();
  pseudoId_.reset();

  progress(40, "Parsing taverns and shops...");
  tavernsAndShops();
  progress(60, "Parsing items...");
  recipes();
  extraIds(items_);
  extraIds(units_);
  progress(80, "Parsing upgradeable abilities...");
  abilityUpgrades();
  progress(90, "Computing recipe costs...");
  costs();

  for (size_t i = 1; i < data_.items.size(); ++i) {
    int kind = std::abs(kinds_[i]);
    data_.items[i].kind = kind == 2 ? ItemKind::Assembled : kind == 1 ? ItemKind::RecipeScroll : ItemKind::Plain;
  }
  // The data file names recipe parts by id.
  for (RecipeInfo& recipe : data_.recipes) {
    recipe.resultId = data_.items[static_cast<size_t>(recipe.result)].ids.front();
    for (RecipeComponent& c : recipe.components) c.id = data_.items[static_cast<size_t>(c.item)].ids.front();
  }
  report_.heroes = data_.HeroCount() - 1;
  report_.items = data_.ItemCount() - 1;
  report_.abilities = data_.AbilityCount() - 1;
  report_.recipes = data_.RecipeCount();
  data_.PostLoad();
  return std::move(data_);
}

void TableBuilder::sellList(const ObjectRecord& seller, std::string_view field,
                            const std::function<void(std::string_view)>& fn) {
  // Four-character ids separated by commas; a shorter tail is ignored.
  std::string_view list = seller.unquoted(field);
  size_t i = 0;
  while (i + 4 <= list.size()) {
    fn(list.substr(i, 4));
    i += 4;
    while (i < list.size() && list[i] != ',') ++i;  // a longer entry: skip to its comma
    if (i < list.size()) ++i;
  }
}

// Old maps keep tavern units that are no longer placed on the map: 6.60 still has the "Light
// Tavern" of earlier versions, which sells twelve heroes the new attribute taverns sell too. Taken
// in table order it would claim those heroes first and give them the wrong tavern. A tavern whose
// every hero another (kept) tavern also sells is such a leftover; of two taverns selling the same
// heroes, the later one is kept. Heroes whose units are gone do not count.
std::vector<bool> TableBuilder::leftoverTaverns(const std::vector<std::pair<int, int>>& taverns) const {
  std::vector<std::vector<std::string>> sold(taverns.size());
  for (size_t i = 0; i < taverns.size(); ++i)
    sellList(*units_->object(taverns[i].first), "Sellunits", [&](std::string_view id) { sold[i].emplace_back(id); });
  std::vector<bool> leftover(taverns.size(), false);
  for (size_t i = 0; i < taverns.size(); ++i) {
    if (sold[i].empty()) continue;
    std::unordered_set<std::string> others;
    for (size_t j = 0; j < taverns.size(); ++j)
      if (j != i && !leftover[j]) others.insert(sold[j].begin(), sold[j].end());
    // Heroes the map no longer has (6.88c's "Light Tavern" still lists three) do not count.
    leftover[i] = std::all_of(sold[i].begin(), sold[i].end(),
                              [&](const std::string& id) { return others.count(id) != 0 || !findUnit(id); });
  }
  return leftover;
}

void TableBuilder::takeTaverns(const std::vector<std::pair<int, int>>& taverns, bool reportMissing) {
  const std::vector<bool> leftover = leftoverTaverns(taverns);
  for (size_t i = 0; i < taverns.size(); ++i) {
    const ObjectRecord& u = *units_->object(taverns[i].first);
    const std::string name(u.unquoted("Name"));
    if (leftover[i]) {
      skip("tavern " + u.idText() + " (" + name + "): a leftover, its heroes are sold in other taverns");
      continue;
    }
    ++report_.taverns;
    report_.tavernNames.push_back(name);
    sellList(u, "Sellunits", [&](std::string_view id) {
      if (takenIds_.count(std::string(id))) return;
      if (const ObjectRecord* hero = findUnit(id))
        addHero(*hero, taverns[i].second);
      else if (reportMissing)
        skip("hero " + std::string(id) + " of " + name + ": no such unit");
      takenIds_.emplace(std::string(id), 1);
    });
  }
}

void TableBuilder::tavernsAndShops() {
  if (!units_) return;
  // Taverns first (unit number, tavern index in table order), then the shops' items.
  std::vector<std::pair<int, int>> taverns;
  for (int n = 1; n <= units_->count(); ++n) {
    std::string_view name = units_->object(n)->unquoted("Name");
    if (name.empty()) continue;
    for (int t = 0; t < common_.TavernCount(); ++t)
      if (EqualsNoCase(common_.taverns[static_cast<size_t>(t)].name, name)) {
        taverns.emplace_back(n, t);
        break;
      }
  }
  if (!taverns.empty()) {
    takeTaverns(taverns, true);
  } else {
    // Taverns named differently from dota\common.txt: the names DotA has used over the years.
    report_.builtInTaverns = true;
    for (int n = 1; n <= units_->count(); ++n) {
      std::string_view name = units_->object(n)->unquoted("Name");
      for (int t = 0; t < 17; ++t)
        if (EqualsNoCase(kBuiltInTavernNames[t], name)) {
          taverns.emplace_back(n, t);
          break;
        }
    }
    takeTaverns(taverns, false);
  }

  auto takeShop = [&](const ObjectRecord& u, std::string_view name) {
    ++report_.shops;
    report_.shopNames.push_back(std::string(name));
    auto offer = [&](const ObjectTable* table, std::string_view id) {
      if (takenIds_.count(std::string(id))) return;
      const ObjectRecord* o = table ? table->find(id) : nullptr;
      if (!o) {
        skip("item " + std::string(id) + " of " + std::string(name) + ": no such object");
        return;
      }
      offerItem(*o);
    };
    sellList(u, "Sellunits", [&](std::string_view id) { offer(units_, id); });
    sellList(u, "Sellitems", [&](std::string_view id) { offer(items_, id); });
  };
  std::unordered_set<int> claimed;  // the taverns and the shops taken by name
  for (const auto& tavern : taverns) claimed.insert(tavern.first);
  for (int n = 1; n <= units_->count(); ++n) {
    const ObjectRecord& u = *units_->object(n);
    std::string_view name = u.unquoted("Name");
    if (name.empty()) continue;
    if (std::any_of(common_.shops.begin(), common_.shops.end(),
                    [&](const std::string& shop) { return EqualsNoCase(shop, name); })) {
      claimed.insert(n);
      takeShop(u, name);
    }
  }
  // No recipe among the named shops' goods: the map names its recipe shops in a way the list
  // does not know, so they are found by what they sell.
  if (std::find(kinds_.begin(), kinds_.end(), 1) != kinds_.end()) return;
  for (int n = 1; n <= units_->count(); ++n) {
    const ObjectRecord& u = *units_->object(n);
    if (!claimed.count(n) && sellsRecipes(u)) takeShop(u, u.unquoted("Name"));
  }
}

// Early maps name their recipe shops after the races ("Human Recipe Shop", "Orc Recipe Shop", ...),
// later ones "Recipe Shop 1" and on; what all of them share is what they sell: recipe scrolls,
// items whose tooltip lists the parts they need.
bool TableBuilder::sellsRecipes(const ObjectRecord& seller) const {
  bool found = false;
  sellList(seller, "Sellitems", [&](std::string_view id) {
    const ObjectRecord* o = findItem(id);
    if (o && FindRecipeParts(o->unquoted("Ubertip")) != std::string_view::npos) found = true;
  });
  return found;
}

void TableBuilder::addHero(const ObjectRecord& u, int tavern) {
  if (data_.HeroCount() >= kMaxHeroes) {
    skip("hero " + u.idText() + ": the hero table is full");
    return;
  }
  HeroInfo hero;
  hero.index = data_.HeroCount();
  hero.tavern = tavern;
  hero.unitIds = {u.id()};
  hero.tavernSlot = IntElement(u, "Buttonpos", 0) + 4 * IntElement(u, "Buttonpos", 1);
  hero.heroNumber = u.intValue("points");
  hero.name = std::string(u.unquoted("Name"));
  hero.properName = std::string(u.element("Propernames", 0));
  std::string_view art = u.element("Art", 0);
  hero.icon = BaseName(art);
  importIcon(art, true);
  for (size_t k = 0; k < 5; ++k) {
    std::string id(u.element("heroAbilList", k));
    if (id.empty()) continue;
    int number = 0;
    bool ability = true;
    if (auto it = takenIds_.find(id); it != takenIds_.end()) {
      number = it->second;
    } else {
      const ObjectRecord* a = findAbility(id);
      if (a) {
        number = addAbility(*a) + 1;
      } else {
        number = 1;
        ability = false;
        skip("skill " + id + " of " + hero.name + ": no such ability");
      }
      takenIds_.emplace(id, number);
    }
    // An id naming no ability lands in slot 0; it must not push out a real skill there.
    ObjectId& slot = hero.skillIds[static_cast<size_t>((number - 1) % 5)];
    if (ability || slot == 0) slot = TextToObjectId(id);
  }
  data_.heroes.push_back(std::move(hero));
}

// The ability's number: index x 5 + slot; 0 when the table is full.
int TableBuilder::addAbility(const ObjectRecord& a) {
  if (data_.AbilityCount() >= kMaxAbilities) {
    skip("ability " + a.idText() + ": the ability table is full");
    return 0;
  }
  AbilityInfo ability;
  ability.index = data_.AbilityCount();
  ability.ids = {a.id()};
  ability.name = std::string(a.unquoted("Name"));
  std::string_view art = a.element("ResearchArt", 0);
  ability.icon = BaseName(art);
  importIcon(art, false);
  ability.slot =
      IntElement(a, "Researchbuttonpos", 1) != 0 ? 4 : std::clamp(IntElement(a, "Researchbuttonpos", 0), 0, 4);
  int number = ability.index * 5 + ability.slot;
  data_.abilities.push_back(std::move(ability));
  return number;
}

int TableBuilder::newItem(ItemInfo item, int kind) {
  item.index = data_.ItemCount();
  data_.items.push_back(std::move(item));
  kinds_.push_back(kind);
  return data_.ItemCount() - 1;
}

void TableBuilder::offerItem(const ObjectRecord& o) {
  const int gold = o.intValue("goldcost");
  const int lumber = o.intValue("lumbercost");
  std::string_view rawName = o.unquoted("Name");
  std::string name = CleanItemName(rawName, 255);
  const bool isRecipe = FindRecipeParts(o.unquoted("Ubertip")) != std::string_view::npos;
  if ((lumber != 0 || gold == 0) && !isRecipe) {
    skip("item " + o.idText() + " (" + name + "): " + (lumber != 0 ? "costs lumber" : "costs no gold") +
         " and is no recipe");
    return;
  }
  if (itemNames_.count(NameKey(name))) return;  // a second item of that name (another shop's copy)
  if (data_.ItemCount() + (isRecipe ? 2 : 1) > kMaxItems) {
    skip("item " + o.idText() + ": the item table is full");
    return;
  }
  takenIds_.emplace(o.idText(), 1);
  std::string_view art = o.element("Art", 0);
  importIcon(art, false);
  ItemInfo item;
  item.ids = {o.id()};
  item.cost = lumber != 0 ? 0 : gold;
  item.name = name;
  item.icon = BaseName(art);
  const int i = data_.ItemCount();
  item.partner = i;
  if (!isRecipe) {
    newItem(std::move(item), 0);
    nameItem(rawName, name, i);
    return;
  }
  // A recipe scroll, and the item it assembles (known to the data file only, by a made-up id).
  ItemInfo assembled;
  assembled.ids = {TextToObjectId(pseudoId_.next())};
  assembled.name = name;
  assembled.icon = item.icon;
  assembled.partner = i;
  item.partner = i + 1;
  item.icon = std::string(kScrollIconName);
  newItem(std::move(item), 1);
  newItem(std::move(assembled), 2);
  nameItem(rawName, name, i + 1);
}

void TableBuilder::nameItem(std::string_view rawName, const std::string& name, int item) {
  itemNames_[NameKey(name)] = item;
  // Chinese maps name an item on two lines, "散华|nSange", and their recipe texts name the parts
  // by the first line alone: each line of such a name finds the item too.
  std::vector<std::string_view> lines = SplitLines(rawName);
  if (lines.size() < 2) return;
  for (std::string_view line : lines) {
    std::string key = NameKey(CleanItemName(line, line.size()));
    if (!key.empty()) itemNames_.emplace(std::move(key), item);
  }
}

int TableBuilder::partIndex(std::string_view text, int& count) const {
  if (int item = itemIndexByName(text)) return item;
  // Chinese maps write the count after the name: "欢欣之刃x2", "秘银锤*2".
  if (auto [name, trailing] = SplitTrailingCount(text); trailing > 0) {
    if (int item = itemIndexByName(name)) {
      count = trailing;
      return item;
    }
  }
  // A price not set off by a space ("鹰角弓- 3200") is still part of the cleaned text.
  size_t dash = text.rfind('-');
  if (dash == std::string_view::npos || dash == 0) return 0;
  std::string_view name = text.substr(0, dash);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return partIndex(name, count);
}

int TableBuilder::itemIndexByName(std::string_view name) const {
  auto it = itemNames_.find(NameKey(name));
  return it == itemNames_.end() ? 0 : it->second;
}

void TableBuilder::recipes() {
  const int count = data_.ItemCount();  // assembled items added meanwhile are not visited
  for (int s = 1; s < count; ++s) {
    if (kinds_[static_cast<size_t>(s)] != 1) continue;
    std::string id = ObjectIdToText(data_.items[static_cast<size_t>(s)].ids.front());
    const ObjectRecord* o = findItem(id);
    if (!o) o = findUnit(id);
    if (!o) continue;
    std::string_view tip = o->unquoted("Ubertip");
    size_t at = FindRecipeParts(tip);
    if (at == std::string_view::npos) continue;
    recipeText(s, tip.substr(at));
  }
}

void TableBuilder::commitRecipe(RecipeInfo& recipe) {
  if (recipe.components.empty()) return;
  if (data_.RecipeCount() >= kMaxRecipes) {
    skip("recipe for " + data_.items[static_cast<size_t>(recipe.result)].name + ": the recipe table is full");
    return;
  }
  data_.recipes.push_back(recipe);
}

void TableBuilder::recipeText(int s, std::string_view text) {
  const int r = data_.items[static_cast<size_t>(s)].partner;
  if (text.find("Any of the following") != std::string_view::npos ||
      text.find("Staff of Wizardry and Blade of Alacrity") != std::string_view::npos) {
    // Aghanim's Scepter: a Point Booster and two of the three stat items.
    const char* pairs[3][2] = {{"Ogre Axe", "Blade of Alacrity"},
                               {"Ogre Axe", "Staff of Wizardry"},
                               {"Staff of Wizardry", "Blade of Alacrity"}};
    for (const auto& pair : pairs) {
      RecipeInfo recipe;
      recipe.result = r;
      recipe.components = {{s, 0, 1},
                           {itemIndexByName("Point Booster"), 0, 1},
                           {itemIndexByName(pair[0]), 0, 1},
                           {itemIndexByName(pair[1]), 0, 1}};
      bool known = true;
      for (const RecipeComponent& c : recipe.components) known = known && c.item != 0;
      if (!known) {
        skip("recipe for " + data_.items[static_cast<size_t>(r)].name + ": a part is not sold in the shops");
        continue;
      }
      commitRecipe(recipe);
    }
    return;
  }

  RecipeInfo recipe;
  recipe.result = r;
  if (data_.items[static_cast<size_t>(s)].cost != 0) recipe.components.push_back({s, 0, 1});
  bool alternative = false;
  std::vector<std::string_view> pieces = SplitLines(text);
  for (size_t p = 1; p < pieces.size(); ++p) {
    std::string piece = CleanItemName(pieces[p], pieces[p].size());
    std::string_view rest = piece;
    int count = 1;
    if (!rest.empty() && IsDigit(rest[0])) {
      count = 0;
      while (!rest.empty() && IsDigit(rest[0])) {
        if (count < 10000) count = count * 10 + (rest[0] - '0');
        rest.remove_prefix(1);
      }
      while (!rest.empty() && rest[0] != ' ') rest.remove_prefix(1);  // the "x" of "2x"
      while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
      if (count > 1 && !rest.empty() && rest.back() == 's') rest.remove_suffix(1);
      if (count < 1) count = 1;
    } else if (rest.starts_with(kTwoOf)) {
      count = 2;
      rest.remove_prefix(kTwoOf.size());
    }
    if (EqualsNoCase(rest, "or")) {
      alternative = true;
      continue;
    }
    size_t upgrade = 0;
    for (std::string_view prefix : kUpgradeTexts)
      if (StartsWithNoCase(rest, prefix)) upgrade = prefix.size();
    if (upgrade != 0) {
      // Levelled items (Dagon): level k is made from the recipe scroll and level k - 1.
      const int levels = std::min(ToInt(rest.substr(upgrade)), 64);
      const std::string baseName = data_.items[static_cast<size_t>(r)].name;
      const std::string icon = data_.items[static_cast<size_t>(r)].icon;
      for (int k = 2; k <= levels; ++k) {
        if (data_.ItemCount() >= kMaxItems) {
          skip("level " + std::to_string(k) + " of " + baseName + ": the item table is full");
          break;
        }
        commitRecipe(recipe);
        RecipeInfo next;
        RecipeComponent first = recipe.components.empty() ? RecipeComponent{s, 0, 1} : recipe.components.front();
        first.count = 1;
        next.components = {first, {recipe.result, 0, 1}};
        ItemInfo level;
        level.ids = {TextToObjectId(pseudoId_.next())};
        char name[300];
        std::snprintf(name, sizeof name, "%s %d", baseName.c_str(), k);
        level.name = name;
        level.icon = icon;
        level.partner = s;
        next.result = newItem(std::move(level), 2);
        itemNames_[NameKey(name)] = next.result;
        recipe = std::move(next);
      }
      ItemInfo& first = data_.items[static_cast<size_t>(r)];
      first.name += " 1";
      itemNames_[NameKey(first.name)] = r;
      continue;
    }
    // Chinese maps give the alternatives on one line: "精灵皮靴 或 法师长袍 或 巨人力量腰带".
    std::vector<std::string_view> choices = SplitAtWord(rest, kOrChinese);
    for (size_t c = 0; c < choices.size(); ++c) {
      if (c > 0) alternative = true;
      int partCount = count;
      const int item = partIndex(choices[c], partCount);
      if (item == 0) {
        if (!choices[c].empty())
          skip("recipe for " + data_.items[static_cast<size_t>(r)].name + ": part \"" + std::string(choices[c]) +
               "\" is no known item");
        continue;
      }
      if (item == r) {
        // A text listing its own scroll ("Bloodstone Recipe - 900" in 6.88c) reads as the item's
        // own name once cleaned: the scroll is the first part already, and the item itself is no
        // part of its recipe (taken in, the recipe would need itself).
        skip("recipe for " + data_.items[static_cast<size_t>(r)].name + ": the item itself is no part of it");
        continue;
      }
      if (alternative && !recipe.components.empty()) {
        commitRecipe(recipe);
        recipe.components.back() = {item, 0, partCount};
      } else if (recipe.components.size() < static_cast<size_t>(kMaxRecipeComponents)) {
        recipe.components.push_back({item, 0, partCount});
      }
      alternative = false;
    }
  }
  commitRecipe(recipe);
}

void TableBuilder::extraIds(const ObjectTable* table) {
  if (!table) return;
  for (int n = 1; n <= table->count(); ++n) {
    const ObjectRecord& o = *table->object(n);
    std::string name = CleanItemName(o.unquoted("Name"), 255);
    // "Staff Level 2" -> "Staff 2".
    if (name.size() >= 7 && EndsWithNoCase(std::string_view(name).substr(0, name.size() - 1), "Level "))
      name.erase(name.size() - 7, 6);
    // "Boots (2)" -> "Boots".
    for (size_t digits : {1u, 2u}) {
      size_t len = digits + 3;  // " (" + digits + ")"
      if (name.size() < len || name.back() != ')') continue;
      std::string_view tail = std::string_view(name).substr(name.size() - len);
      if (tail[0] != ' ' || tail[1] != '(') continue;
      if (!std::all_of(tail.begin() + 2, tail.end() - 1, IsDigit)) continue;
      name.resize(name.size() - len);
      break;
    }
    const int item = itemIndexByName(name);
    if (item == 0 || takenIds_.count(o.idText())) continue;
    takenIds_.emplace(o.idText(), 1);
    std::string_view abilList = o.unquoted("abilList");
    int target = item;
    if ((abilList.empty() || abilList[0] == '_') && !EqualsNoCase(o.unquoted("class"), "Campaign"))
      target = data_.items[static_cast<size_t>(item)].partner;
    if (target <= 0 || target >= data_.ItemCount()) target = item;
    std::vector<ObjectId>& ids = data_.items[static_cast<size_t>(target)].ids;
    if (static_cast<int>(ids.size()) < kMaxItemIds)
      ids.push_back(o.id());
    else
      skip("id " + o.idText() + " of " + name + ": the item has the most ids an item can hold");
  }
}

void TableBuilder::abilityUpgrades() {
  if (!abilities_) return;
  for (int n = 1; n <= abilities_->count(); ++n) {
    const ObjectRecord& a = *abilities_->object(n);
    if (a.unquoted("code") != "ANeg") continue;
    const int levels = std::min(a.intValue("levels"), 100);
    for (int l = 1; l <= levels; ++l) {
      for (const char* field : {"DataC", "DataD", "DataE", "DataF"}) {
        std::string name = field + std::to_string(l);
        std::string before(a.element(name, 0));
        std::string_view after = a.element(name, 1);
        auto it = takenIds_.find(before);
        if (before.empty() || after.empty() || it == takenIds_.end() || it->second <= 0) continue;
        const int number = it->second;
        const int index = (number - 1) / 5;
        if (index <= 0 || index >= data_.AbilityCount()) continue;
        std::vector<ObjectId>& ids = data_.abilities[static_cast<size_t>(index)].ids;
        const ObjectId id = TextToObjectId(after);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
          if (static_cast<int>(ids.size()) < kMaxAbilityIds)
            ids.push_back(id);
          else
            skip("upgrade " + std::string(after) + " of " + data_.abilities[static_cast<size_t>(index)].name +
                 ": the ability has the most ids an ability can hold");
        }
        takenIds_[std::string(after)] = number;
      }
    }
  }
}

void TableBuilder::costs() {
  auto kindOf = [&](int item) -> int& { return kinds_[static_cast<size_t>(item)]; };
  for (const RecipeInfo& recipe : data_.recipes) {
    if (recipe.result <= 0 || kindOf(recipe.result) < 0) continue;
    data_.items[static_cast<size_t>(recipe.result)].cost = 0;
    kindOf(recipe.result) = -kindOf(recipe.result);
  }
  // An assembled item costs what its parts cost. Parts that are assembled themselves must be
  // known first, so the recipes are gone over until every cost is known; a cycle gives up after
  // 20 passes.
  for (int pass = 0; pass < 20; ++pass) {
    bool complete = true;
    for (const RecipeInfo& recipe : data_.recipes) {
      if (recipe.result <= 0 || kindOf(recipe.result) >= 0) continue;
      int& cost = data_.items[static_cast<size_t>(recipe.result)].cost;
      cost = 0;
      bool finished = true;
      for (const RecipeComponent& c : recipe.components) {
        if (c.item <= 0) continue;
        if (kindOf(c.item) < 0) {
          finished = false;
          break;
        }
        cost += data_.items[static_cast<size_t>(c.item)].cost * c.count;
      }
      if (finished)
        kindOf(recipe.result) = 2;
      else
        complete = false;
    }
    if (complete) break;
  }
  for (size_t i = 1; i < kinds_.size(); ++i)
    if (kinds_[i] < 0) skip("cost of " + data_.items[i].name + ": its recipes depend on each other");
}

}  // namespace

DotaData BuildVersionTables(const ObjectTable* units, const ObjectTable* items, const ObjectTable* abilities,
                            const DotaCommonData& common, DataGenReport* report, const IconImport& icons,
                            const DataGenProgress& progress) {
  DataGenReport local;
  TableBuilder builder(units, items, abilities, common, report ? *report : local, icons, progress);
  return builder.build();
}

DotaData BuildVersionTables(const ObjectDataSet& objects, const DotaCommonData& common, DataGenReport* report,
                            const IconImport& icons, const DataGenProgress& progress) {
  if (report)
    for (const ObjectDataIssue& issue : objects.issues())
      report->objectDataIssues.push_back(issue.file + ": " + issue.reason);
  return BuildVersionTables(objects.table(ObjectDataKind::Units), objects.table(ObjectDataKind::Items),
                            objects.table(ObjectDataKind::Abilities), common, report, icons, progress);
}

}  // namespace vantor

// ---- Opening the game's files and the map, writing the result ----

namespace vantor {

namespace {

namespace fs = std::filesystem;

class ArchiveSink : public ResourceSink {
 public:
  explicit ArchiveSink(ResourceArchive& archive) : archive_(archive) {}
  bool writeFile(std::string_view name, std::span<const uint8_t> data) override {
    return archive_.writeFile(name, std::vector<uint8_t>(data.begin(), data.end()));
  }

 private:
  ResourceArchive& archive_;
};

}  // namespace

std::unique_ptr<ResourceSink> MakeArchiveSink(ResourceArchive& archive) {
  return std::make_unique<ArchiveSink>(archive);
}

namespace {

// Why tables built from this object data would be crippled, or nothing. A damaged file cannot
// be replaced by the game's copy of it. A modification file names each changed field by an id
// that only the game's meta-data table explains: without that table the file stops at its first
// change, and the tables would silently lack most heroes, items and recipes. A map without
// modification files needs no meta data.
Result<void> CheckObjectDataComplete(const ObjectDataSet& objects) {
  for (const ObjectDataIssue& issue : objects.issues())
    if (issue.damaged) return Error(issue.file + ": " + issue.reason);
  for (ObjectDataKind kind : {ObjectDataKind::Units, ObjectDataKind::Items, ObjectDataKind::Abilities}) {
    const char* mod = ObjectModFileName(kind);
    const bool modRead = std::any_of(objects.filesRead().begin(), objects.filesRead().end(),
                                     [&](const std::string& f) { return EqualsNoCase(f, mod); });
    const MetaTable* meta = objects.meta(kind);
    if (modRead && (!meta || meta->empty()))
      return Error(std::string("cannot read the map's ") + mod +
                   " without the game's meta-data tables: set the Warcraft III folder");
  }
  return {};
}

}  // namespace

Result<void> GenerateVersionData(std::string_view targetFile, const fs::path& mapPath, DotaDataStore& store,
                                 const GenerateOptions& options, DataGenReport* report, DotaData* tables) {
  Result<std::unique_ptr<FileSource>> map = OpenMapFiles(mapPath);
  if (!map && !options.war3Folder.empty()) {
    // A replay names its map relative to the game's folder ("Maps\Download\DotA v6.83d.w3x");
    // the reason stays the one of the path as given.
    if (auto found = FindReplayMap(mapPath.string(), options.war3Folder))
      if (auto inGame = OpenMapFiles(*found)) map = std::move(inGame);
  }
  if (!map) return map.error();
  std::unique_ptr<FileSource> game;
  if (!options.war3Folder.empty()) {
    Result<std::unique_ptr<FileSource>> opened = OpenGameFiles(options.war3Folder);
    if (!opened) return opened.error();
    game = std::move(*opened);
  }
  LayeredFileSource files;
  if (game) files.addLayer(*game);
  files.addLayer(**map);

  if (options.progress) options.progress(0, "Parsing object data...");
  ObjectDataSet objects = LoadObjectData(files, kObjUnits | kObjItems | kObjAbilities | kObjKeepMeta);
  if (Result<void> complete = CheckObjectDataComplete(objects); !complete) return complete;
  DataGenReport local;
  DataGenReport& rep = report ? *report : local;
  IconImport icons{options.icons, options.iconSink, &files};
  DotaData data = BuildVersionTables(objects, *store.common(), &rep, icons, options.progress);
  if (options.namesFromStore) {
    std::vector<VersionNumber> versions = store.VersionList();
    std::sort(versions.rbegin(), versions.rend());
    std::vector<std::shared_ptr<const DotaData>> held;
    std::vector<const DotaData*> sources;
    for (VersionNumber v : versions) {
      if (EqualsNoCase(VersionDataFileName(v), targetFile)) continue;  // the tables being replaced
      if (auto d = store.LoadVersionData(v)) sources.push_back(held.emplace_back(std::move(d)).get());
    }
    TakeNames(data, sources);
  }
  const bool saved = store.SaveVersionData(data, targetFile);
  if (options.progress) options.progress(100, saved ? "Done" : "Writing failed");
  if (tables) *tables = std::move(data);
  if (!saved) return Error("cannot write " + std::string(targetFile) + " into the resource archive");
  return {};
}

namespace {

// The version a data file is named after ("dota\6.60b.txt" -> "6.60b"); empty for other names
// (the temporary tables of a run).
std::string VersionOfDataFile(std::string_view targetFile) {
  std::string_view name = targetFile.substr(targetFile.find_last_of("\\/") + 1);
  if (name.size() < 4 || !EqualsNoCase(name.substr(name.size() - 4), ".txt")) return {};
  name.remove_suffix(4);
  const VersionNumber version = ParseVersion(name);
  return version ? FormatVersion(version) : std::string();
}

}  // namespace

Result<void> MapDataGenerator::generate(std::string_view mapPath, std::string_view targetFile, DotaDataStore& store) {
  report_ = DataGenReport();
  const fs::path path{std::string(mapPath)};
  if (Result<void> generated = GenerateVersionData(targetFile, path, store, options_, &report_); !generated)
    return generated;
  // The map's own minimap goes beside the version's tables, where the timeline finds it. A map
  // without one keeps the drawn lanes: not a failure.
  const std::string version = VersionOfDataFile(targetFile);
  if (version.empty()) return {};
  Result<std::unique_ptr<FileSource>> map = OpenMapFiles(path);
  if (!map && !options_.war3Folder.empty()) {
    if (auto found = FindReplayMap(path.string(), options_.war3Folder)) map = OpenMapFiles(*found);
  }
  std::unique_ptr<ResourceSink> archiveSink;
  ResourceSink* sink = options_.iconSink;
  if (!sink) sink = (archiveSink = MakeArchiveSink(store.archive())).get();
  Result<void> minimap = map ? ImportMapMinimap(**map, *sink, version) : Result<void>(map.error());
  if (!minimap) report_.skipped.push_back("minimap: " + minimap.error().message());
  return {};
}

namespace {
const unsigned char kDefaultCommonData[] = {
#include "default_common_data.inc"
};
}  // namespace

std::string_view DefaultCommonDataText() {
  return std::string_view(reinterpret_cast<const char*>(kDefaultCommonData), sizeof kDefaultCommonData);
}

}  // namespace vantor
