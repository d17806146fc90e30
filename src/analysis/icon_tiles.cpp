#include "analysis/icon_tiles.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

#include "core/text.h"
#include "gamedata/images/icon_store.h"

namespace vantor {
namespace {

// Hero colours by primary attribute.
constexpr Color kStrength = MakeColor(175, 45, 35);
constexpr Color kAgility = MakeColor(35, 135, 55);
constexpr Color kIntelligence = MakeColor(45, 85, 175);
constexpr Color kUnknownAttribute = MakeColor(95, 95, 95);
// Item colours by kind.
constexpr Color kAssembled = MakeColor(165, 120, 20);
constexpr Color kBasic = MakeColor(30, 110, 120);
constexpr Color kCheap = MakeColor(105, 65, 140);  // consumables and other items below 200 gold
constexpr Color kScroll = MakeColor(150, 125, 80);
constexpr int kCheapItemCost = 200;
// Two labels of one colour differ in at least this many letter cells on a 16-pixel tile.
constexpr int kMinimumLabelDistance = 4;
// Skill colours by slot: the three basic skills, the ultimate, the others.
constexpr Color kSkillSlots[] = {MakeColor(45, 85, 165), MakeColor(30, 120, 110), MakeColor(125, 60, 145),
                                 MakeColor(175, 95, 20), MakeColor(85, 85, 85)};

bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only Latin letters, digits and plain punctuation: a name the tile fonts can spell.
bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  bool letters = false;
  for (unsigned char c : name) {
    if (c >= 0x80) return false;
    letters = letters || IsAlnum(static_cast<char>(c));
  }
  return letters;
}

// The words of a name that carry its meaning: letters and digits, apostrophes dropped ("Kelen's"
// is "Kelens"), without the little words.
std::vector<std::string> NameWords(std::string_view name) {
  static const std::set<std::string> kLittle = {"of", "the", "and", "a", "an", "to", "de", "in", "on", "level"};
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty() && !kLittle.count(AsciiLowerCopy(word))) words.push_back(word);
    word.clear();
  };
  for (char c : name) {
    if (c == '\'') continue;
    if (IsAlnum(c))
      word += c;
    else
      flush();
  }
  flush();
  return words;
}

// The words of an icon name: "BTNINV_Misc_Cape_08" -> Cape 08, "BTNBootsOfSpeed" -> Boots Speed.
std::vector<std::string> IconWords(std::string_view icon) {
  for (std::string_view prefix : {"DISBTN", "BTN", "PAS", "ATC"})
    if (StartsWithNoCase(icon, prefix) && icon.size() > prefix.size()) {
      icon.remove_prefix(prefix.size());
      break;
    }
  static const std::set<std::string> kNoise = {"inv", "misc", "spell", "ability", "icon"};
  std::string spaced;
  for (size_t i = 0; i < icon.size(); ++i) {
    const char c = icon[i];
    if (i > 0 &&
        ((IsUpper(c) && !IsUpper(icon[i - 1]) && !IsDigit(icon[i - 1])) || (IsDigit(c) != IsDigit(icon[i - 1]))))
      spaced += ' ';
    spaced += c;
  }
  std::vector<std::string> words;
  for (std::string& w : NameWords(spaced))
    if (!kNoise.count(AsciiLowerCopy(w))) words.push_back(std::move(w));
  return words;
}

// The first label and the letters further labels are made of.
struct LabelSource {
  std::string first;
  std::string letters;  // the words run together, in capitals
};

LabelSource LabelOf(const std::vector<std::string>& words) {
  LabelSource source;
  for (const std::string& w : words)
    for (char c : w) source.letters += Upper(c);
  if (words.size() >= 2) {
    for (size_t i = 0; i < words.size() && source.first.size() < kSmallTileLetters; ++i) {
      // A number is kept whole ("Dagon 3" -> "D3"), a word gives its initial.
      if (IsDigit(words[i][0]))
        source.first += words[i].substr(0, kSmallTileLetters - source.first.size());
      else
        source.first += Upper(words[i][0]);
    }
  } else {
    source.first = source.letters.substr(0, kSmallTileLetters);
  }
  return source;
}

// Labels taken per colour: the first free one of the name's letters.
class LabelPicker {
 public:
  std::string pick(Color colour, const LabelSource& source) {
    std::vector<std::string>& taken = taken_[colour];
    // Free: no label of this colour is the same, or so alike that a 16-pixel tile hides it.
    auto free = [&](const std::string& label) {
      if (label.empty()) return false;
      for (const std::string& other : taken)
        if (SmallTileLabelDistance(label, other) < kMinimumLabelDistance) return false;
      return true;
    };
    std::string label = source.first;
    if (!free(label)) {
      // The first letter with two later ones, in the name's order; then with one.
      const std::string& s = source.letters;
      for (size_t i = 1; i < s.size() && !free(label); ++i)
        for (size_t j = i + 1; j < s.size() && !free(label); ++j) label = std::string{s[0], s[i], s[j]};
      for (size_t i = 1; i < s.size() && !free(label); ++i) label = std::string{s[0], s[i]};
      for (int n = 2; !free(label) && n < 100; ++n) label = s.substr(0, 1) + std::to_string(n);
      for (int n = 100; !free(label) && n < 1000; ++n) label = std::to_string(n);
    }
    taken.push_back(label);
    return label;
  }

 private:
  std::map<Color, std::vector<std::string>> taken_;
};

Color AttributeColour(HeroAttribute attribute) {
  switch (attribute) {
    case HeroAttribute::kStrength:
      return kStrength;
    case HeroAttribute::kAgility:
      return kAgility;
    case HeroAttribute::kIntelligence:
      return kIntelligence;
    case HeroAttribute::kUnknown:
      break;
  }
  return kUnknownAttribute;
}

HeroAttribute AttributeInName(std::string_view name) {
  const std::string lower = AsciiLowerCopy(name);
  if (lower.find("strength") != std::string::npos || lower.find("力量") != std::string::npos)
    return HeroAttribute::kStrength;
  if (lower.find("agility") != std::string::npos || lower.find("敏捷") != std::string::npos)
    return HeroAttribute::kAgility;
  if (lower.find("intelligence") != std::string::npos || lower.find("智力") != std::string::npos)
    return HeroAttribute::kIntelligence;
  return HeroAttribute::kUnknown;
}

}  // namespace

HeroAttribute TavernAttribute(const DotaCommonData& common, int tavern) {
  const TavernInfo* info = common.TavernByIndex(tavern);
  return info ? AttributeInName(info->name) : HeroAttribute::kUnknown;
}

HeroAttribute HeroAttributeOf(const HeroInfo& hero, const DotaCommonData& common, const DotaData* reference) {
  if (HeroAttribute own = TavernAttribute(common, hero.tavern); own != HeroAttribute::kUnknown) return own;
  if (reference && hero.heroNumber > 0)
    if (const HeroInfo* same = reference->HeroByNumber(hero.heroNumber)) return TavernAttribute(common, same->tavern);
  return HeroAttribute::kUnknown;
}

std::vector<IconTile> IconTiles(const DotaData& data, const DotaCommonData& common, const DotaData* reference) {
  std::vector<IconTile> tiles;
  std::unordered_set<std::string> icons;
  // An icon shared by several entries takes the first; placeholders and nameless icons none.
  auto claim = [&](const std::string& icon) { return !icon.empty() && icons.insert(AsciiLowerCopy(icon)).second; };
  icons.insert("empty");
  icons.insert("emptyslot");

  LabelPicker heroLabels;
  for (const HeroInfo& hero : data.heroes) {
    if (hero.index == 0 || !claim(hero.icon)) continue;
    const Color colour = AttributeColour(HeroAttributeOf(hero, common, reference));
    // The abbreviation players use ("CM", "Morph"), else the short or proper name.
    std::string_view abbreviation = common.HeroAbbreviation(hero.heroNumber);
    std::vector<std::string> words;
    std::string whole;  // the abbreviation in full, for the big tile
    if (IsPlainName(abbreviation)) {
      words = NameWords(abbreviation);
      for (const std::string& w : words)
        for (char c : w) whole += Upper(c);
    } else {
      for (std::string_view name :
           {std::string_view(hero.shortName), std::string_view(hero.properName), std::string_view(hero.name)})
        if (IsPlainName(name)) {
          words = NameWords(name);
          break;
        }
      if (words.empty()) words = IconWords(hero.icon);
    }
    const std::string small = heroLabels.pick(colour, LabelOf(words));
    // The big tile spells a longer abbreviation whole ("MORPH" where the small one says "MOR").
    const std::string big = whole.size() > kSmallTileLetters && whole.size() <= kBigTileLetters ? whole : small;
    tiles.push_back({hero.icon, {small, colour, TileFrame::kFlat}, {big, colour, TileFrame::kFlat}});
  }

  LabelPicker itemLabels;
  for (const ItemInfo& item : data.items) {
    if (item.index == 0 || !claim(item.icon)) continue;
    Color colour = item.kind == ItemKind::Assembled ? kAssembled : item.cost < kCheapItemCost ? kCheap : kBasic;
    std::string label;
    if (EqualsNoCase(item.icon, kScrollIconName)) {
      colour = kScroll;
      label = "RCP";
    } else {
      label = itemLabels.pick(colour, LabelOf(IsPlainName(item.name) ? NameWords(item.name) : IconWords(item.icon)));
    }
    tiles.push_back({item.icon, {label, colour, TileFrame::kFlat}, {label, colour, TileFrame::kFlat}});
  }

  LabelPicker skillLabels;
  for (const AbilityInfo& skill : data.abilities) {
    if (skill.index == 0 || !claim(skill.icon)) continue;
    const Color colour = kSkillSlots[std::clamp(skill.slot, 0, 4)];
    const std::string label =
        skillLabels.pick(colour, LabelOf(IsPlainName(skill.name) ? NameWords(skill.name) : IconWords(skill.icon)));
    tiles.push_back({skill.icon, {label, colour, TileFrame::kBevel}, {label, colour, TileFrame::kBevel}});
  }
  return tiles;
}

int AddDrawnTiles(IconStore& store, const DotaData& data, const DotaCommonData& common, const DotaData* reference) {
  int added = 0;
  for (const IconTile& tile : IconTiles(data, common, reference)) {
    if (store.find(tile.icon)) continue;  // the game's art, or a tile drawn before
    store.addDrawnIcon(tile.icon, DrawTile(tile.small, IconStore::kListIconSize));
    store.addDrawnIcon("big" + tile.icon, DrawTile(tile.big, 2 * IconStore::kListIconSize));
    ++added;
  }
  return added;
}

}  // namespace vantor
