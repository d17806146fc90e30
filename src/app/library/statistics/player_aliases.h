#pragma once
// Several names of one person (the setting "playerAliases"): "Person=name,name;Other=name".
// The statistics add the games of all of a person's names together, and the search finds a
// person under any of them. Names compare without regard to case.

#include <string>
#include <string_view>
#include <unordered_map>

namespace vantor {

// Case folding for player and game names: ASCII, Latin-1 and Cyrillic letters.
char16_t FoldCase(char16_t c);
std::u16string FoldCase(std::u16string_view text);
bool EqualsFolded(std::u16string_view a, std::u16string_view b);

class PlayerAliases {
 public:
  PlayerAliases() = default;
  // Parses the setting's text; entries without "=" or names are skipped.
  explicit PlayerAliases(std::u16string_view setting);

  // The person a name belongs to (the text before "="), or the name itself when it has no alias.
  std::u16string_view person(std::u16string_view name) const;
  // True when both names belong to the same person (or are equal, ignoring case).
  bool samePerson(std::u16string_view a, std::u16string_view b) const;
  bool empty() const { return persons_.empty(); }

 private:
  std::unordered_map<std::u16string, std::u16string> persons_;  // folded name -> person
};

}  // namespace vantor
