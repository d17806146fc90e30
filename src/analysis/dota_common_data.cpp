/*
 * Parses the sectioned text of common DotA data into taverns, shops, per-hero forum tags and
 * abbreviations, and item tags. Each header selects where the following lines go, and a line that
 * cannot be stored leaves a numbered note instead of failing the parse. Item tags live in a trie
 * that ignores ASCII case; the hero texts sit in arrays indexed by hero number, and lookups answer
 * a bad number or unknown key with an empty view.
 */
#include "analysis/dota_common_data.h"

#include "core/text.h"

namespace vantor {

// Node 0 is the root, and insert and find both start there, so it must exist before any key.
ForumTagTrie::ForumTagTrie() { nodes_.emplace_back(); }

// Walks the part of the key already present, then adds the rest. After "abc", inserting "ABD"
// reuses the nodes for a and b and adds one for d. Returns false for an empty key or a full table.
bool ForumTagTrie::insert(std::string_view key, std::string_view text) {
  if (key.empty()) return false;
  // Find how far the key exists already, so a full table still accepts replacements.
  int node = 0;
  size_t i = 0;
  for (; i < key.size(); ++i) {
    char c = AsciiLower(key[i]);
    int next = -1;
    for (const auto& [ch, child] : nodes_[node].children)
      if (ch == c) next = child;
    if (next < 0) break;
    node = next;
  }
  // The key is already stored: its text is replaced in place and the count stays the same. A key
  // that is merely the beginning of a longer one has no text yet and goes on as a new entry.
  if (i == key.size() && nodes_[node].text >= 0) {
    texts_[nodes_[node].text] = std::string(text);
    return true;
  }
  // Checked before any node is added, so a refused key leaves the trie unchanged.
  if (size() >= kMaxForumItemTags) return false;
  for (; i < key.size(); ++i) {
    int child = static_cast<int>(nodes_.size());
    // This may move the whole vector, which is why nodes are kept as indices and not as
    // references.
    nodes_.emplace_back();
    nodes_[node].children.emplace_back(AsciiLower(key[i]), child);
    node = child;
  }
  nodes_[node].text = static_cast<int>(texts_.size());
  texts_.emplace_back(text);
  return true;
}

// Matches whole keys: with only "abc" stored, "ab" ends on a node without text and gives an empty
// view. The view points into texts_, so a later insert can invalidate it.
std::string_view ForumTagTrie::find(std::string_view key) const {
  if (key.empty()) return {};
  int node = 0;
  for (char raw : key) {
    char c = AsciiLower(raw);
    int next = -1;
    for (const auto& [ch, child] : nodes_[node].children)
      if (ch == c) next = child;
    if (next < 0) return {};
    node = next;
  }
  return nodes_[node].text >= 0 ? std::string_view(texts_[nodes_[node].text]) : std::string_view();
}

namespace {

enum class Section { None, Tavern, Shop, Tag, TagMedium, TagWide, Abbreviation, ItemTag };

// Missing trailing columns read as empty. The view is valid as long as the line's fields are, so
// callers convert it before storing.
std::string_view Field(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
}

std::string_view ByNumber(const std::array<std::string, 256>& table, int heroNumber) {
  if (heroNumber < 0 || heroNumber > 255) return {};
  return table[heroNumber];
}

}  // namespace

// A repeated hero number or item tag overwrites the earlier one, while taverns and shops are
// appended in file order.
DotaCommonData DotaCommonData::Parse(std::string_view text) {
  DotaCommonData data;
  DataFileLines lines(text);
  std::string_view line;
  Section section = Section::None;
  while (lines.next(line)) {
    const int number = lines.lineNumber();
    auto note = [&](std::string reason) { data.loadNotes.push_back({number, std::move(reason)}); };
    // Any line beginning with '[' is taken as a header and compared exactly, case included, so
    // "[Shop]" counts as unknown.
    if (!line.empty() && line[0] == '[') {
      if (line == "[TAVERN]") section = Section::Tavern;
      else if (line == "[SHOP]") section = Section::Shop;
      else if (line == "[PDTAG]") section = Section::Tag;
      else if (line == "[PDTAGMED]") section = Section::TagMedium;
      else if (line == "[PDTAGWIDE]") section = Section::TagWide;
      else if (line == "[ABBREVIATION]") section = Section::Abbreviation;
      else if (line == "[PLAYDOTAITEMTAG]") section = Section::ItemTag;
      else {
        note("unknown section " + DataText(line) + "; the rest of the file is ignored");
        // Leaves the reading loop; entries read so far are kept.
        break;
      }
      continue;
    }
    if (section == Section::None) continue;
    std::vector<std::string> fields = SplitDataFields(line);
    // Stays null for taverns, shops and item tags, which are stored inside the switch; the hero
    // sections share the range check below it.
    std::array<std::string, 256>* table = nullptr;
    switch (section) {
      case Section::Tavern:
        if (data.TavernCount() >= kMaxTaverns) {
          note("more than " + std::to_string(kMaxTaverns) + " taverns; tavern dropped");
          break;
        }
        data.taverns.push_back({DataText(Field(fields, 0)), ParseDataInt(Field(fields, 1))});
        break;
      case Section::Shop:
        if (static_cast<int>(data.shops.size()) >= kMaxShops) {
          note("more than " + std::to_string(kMaxShops) + " shops; shop dropped");
          break;
        }
        data.shops.push_back(DataText(Field(fields, 0)));
        break;
      case Section::Tag: table = &data.forumIconTags; break;
      case Section::TagMedium: table = &data.forumIconTagsMedium; break;
      case Section::TagWide: table = &data.forumIconTagsWide; break;
      case Section::Abbreviation: table = &data.heroAbbreviations; break;
      case Section::ItemTag:
        // insert refuses both an empty name and a full table, so the first field decides which
        // reason is noted.
        if (!data.forumItemTags.insert(DataText(Field(fields, 0)), DataText(Field(fields, 1))))
          note(Field(fields, 0).empty() ? "item tag without an icon name; dropped"
                                        : "more than 255 item tags; tag dropped");
        break;
      case Section::None: break;
    }
    if (table) {
      int hero = ParseDataInt(Field(fields, 0));
      // The range must be checked before the number indexes the 256-entry array.
      if (hero < 0 || hero > 255) {
        note("hero number " + std::to_string(hero) + " outside 0-255; entry dropped");
        continue;
      }
      (*table)[hero] = DataText(Field(fields, 1));
    }
  }
  return data;
}

// The index is the tavern's position in the file's list; out of range gives null. The pointer
// refers into the vector and must not outlive it.
const TavernInfo* DotaCommonData::TavernByIndex(int index) const {
  return index >= 0 && index < TavernCount() ? &taverns[index] : nullptr;
}
std::string_view DotaCommonData::ForumIconTag(int heroNumber) const { return ByNumber(forumIconTags, heroNumber); }
std::string_view DotaCommonData::ForumIconTagMedium(int heroNumber) const {
  return ByNumber(forumIconTagsMedium, heroNumber);
}
std::string_view DotaCommonData::ForumIconTagWide(int heroNumber) const { return ByNumber(forumIconTagsWide, heroNumber); }
std::string_view DotaCommonData::HeroAbbreviation(int heroNumber) const { return ByNumber(heroAbbreviations, heroNumber); }

}  // namespace vantor
