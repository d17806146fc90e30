#pragma once
// The version-independent DotA tables from dota\common.txt: taverns, shops, forum tags and hero
// abbreviations. Loaded once by the data store and shared, immutable, by everything after.
//
// dota\common.txt sections (any order, each optional):
//   [TAVERN]           tavern name, side (non-zero: Sentinel)
//   [SHOP]             shop name
//   [PDTAG]            hero number 0-255, forum icon tag
//   [PDTAGMED]         hero number, medium forum icon tag
//   [PDTAGWIDE]        hero number, wide forum icon tag
//   [ABBREVIATION]     hero number, hero abbreviation
//   [PLAYDOTAITEMTAG]  item icon name, forum item tag
// Refused (each leaves a DataFileNote): taverns and shops beyond 64, hero numbers outside
// 0-255, item tags beyond 255 different icon names. An unknown section header ends the reading.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/data_file_text.h"

namespace vantor {

// The taverns and shops of every naming DotA used: the English names of the early maps, of the 6.8x maps
// ("Strength (Sentinel - 1)") and those of the Chinese maps.
inline constexpr int kMaxTaverns = 64;
inline constexpr int kMaxShops = 64;
inline constexpr int kMaxForumItemTags = 255;

struct TavernInfo {
  std::string name;  // the tavern unit's name in the map
  int side = 0;      // non-zero: a Sentinel tavern; 0: a Scourge tavern
};

// Icon name -> text, keyed without regard to ASCII case, as a character trie.
class ForumTagTrie {
 public:
  ForumTagTrie();
  // Adds or replaces the text of a key. False (nothing stored) for an empty key or when a new
  // key would exceed kMaxForumItemTags.
  bool insert(std::string_view key, std::string_view text);
  // The text of the key; empty when absent.
  std::string_view find(std::string_view key) const;
  int size() const { return static_cast<int>(texts_.size()); }

 private:
  struct Node {
    std::vector<std::pair<char, int>> children;  // folded character -> node index
    int text = -1;                               // index into texts_
  };
  std::vector<Node> nodes_;
  std::vector<std::string> texts_;
};

class DotaCommonData {
 public:
  // Reads dota\common.txt's text. Never fails; refused entries are listed in loadNotes.
  static DotaCommonData Parse(std::string_view text);

  std::vector<TavernInfo> taverns;
  std::vector<std::string> shops;
  std::array<std::string, 256> forumIconTags;
  std::array<std::string, 256> forumIconTagsMedium;
  std::array<std::string, 256> forumIconTagsWide;
  std::array<std::string, 256> heroAbbreviations;
  ForumTagTrie forumItemTags;
  std::vector<DataFileNote> loadNotes;

  int TavernCount() const { return static_cast<int>(taverns.size()); }
  const TavernInfo* TavernByIndex(int index) const;
  // By hero number 0-255; empty when out of range or none.
  std::string_view ForumIconTag(int heroNumber) const;
  std::string_view ForumIconTagMedium(int heroNumber) const;
  std::string_view ForumIconTagWide(int heroNumber) const;
  std::string_view HeroAbbreviation(int heroNumber) const;
  // By item icon name, without regard to case; empty when absent.
  std::string_view ForumItemTag(std::string_view iconName) const { return forumItemTags.find(iconName); }
};

}  // namespace vantor
