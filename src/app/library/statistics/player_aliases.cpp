/*
 * Folds names to lower case and maps each alias to its person. The constructor fills a table keyed
 * by folded names, and a lookup folds its argument the same way before searching, so both sides
 * depend on one folding rule. The lookups only read the table.
 */
#include "app/library/statistics/player_aliases.h"

#include "core/text.h"

namespace vantor {

char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c < 0xC0) return c;
  // 0xD7 is the multiplication sign: it sits among the Latin-1 capitals but has no lower case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  // These capitals lie 80 below their small forms, not 32: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

std::u16string FoldCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = FoldCase(c);
  return out;
}

bool EqualsFolded(std::u16string_view a, std::u16string_view b) {
  // Folding replaces one unit by one unit, so names of different length can't be equal.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

namespace {

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

PlayerAliases::PlayerAliases(std::u16string_view setting) {
  while (!setting.empty()) {
    size_t end = setting.find(u';');
    std::u16string_view item = setting.substr(0, end);
    setting.remove_prefix(end == std::u16string_view::npos ? setting.size() : end + 1);
    size_t eq = item.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    std::u16string person(Trim(item.substr(0, eq)));
    if (person.empty()) continue;
    // The person is a key too: "Ann=bob, cy" stores ann, bob and cy, each giving "Ann". A later
    // entry with the same key replaces the earlier one.
    persons_[FoldCase(person)] = person;
    std::u16string_view names = item.substr(eq + 1);
    while (!names.empty()) {
      size_t comma = names.find(u',');
      std::u16string_view name = Trim(names.substr(0, comma));
      names.remove_prefix(comma == std::u16string_view::npos ? names.size() : comma + 1);
      if (!name.empty()) persons_[FoldCase(name)] = person;
    }
  }
}

std::u16string_view PlayerAliases::person(std::u16string_view name) const {
  if (persons_.empty()) return name;
  auto it = persons_.find(FoldCase(name));
  // The result views either the caller's text or the table, so it must not outlive them.
  return it == persons_.end() ? name : std::u16string_view(it->second);
}

bool PlayerAliases::samePerson(std::u16string_view a, std::u16string_view b) const {
  return EqualsFolded(person(a), person(b));
}

}  // namespace vantor
