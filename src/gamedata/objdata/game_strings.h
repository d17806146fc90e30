#pragma once
// Text tables that object data points into.
//
// GameStrings: the World Editor's string files (UI\WorldEditGameStrings.txt,
// UI\WorldEditStrings.txt), lines of KEY=text. Destructable and doodad tables name their objects
// with such keys (WESTRING_DEST_...), which the game shows as the key's text. Keys compare
// without regard to case.
//
// MapStrings: the map's string table war3map.wts. Every text the map's author typed is stored
// there as
//     STRING 12
//     {
//     text, possibly over several lines
//     }
// and object data refers to it as "TRIGSTR_012".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantor {

class GameStrings {
 public:
  // Adds the KEY=text lines of a file (section headers and other lines are ignored). A key that
  // is already present gets the later text.
  void addFile(std::span<const uint8_t> data);
  void add(std::string_view key, std::string_view text);
  // The text of the key, or nullptr.
  const std::string* find(std::string_view key) const;
  size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

 private:
  std::unordered_map<std::string, std::string> map_;  // keys folded to lower case
};

class MapStrings {
 public:
  static MapStrings Parse(std::span<const uint8_t> data);
  // The text of string number n, or nullptr.
  const std::string* find(uint32_t number) const;
  size_t size() const { return entries_.size(); }
  const std::vector<std::pair<uint32_t, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<uint32_t, std::string>> entries_;  // ordered by number
};

// Replaces a "TRIGSTR_<number>" value by the map string of that number. Values that are not
// such a reference, and references to strings the map does not have, stay as they are.
std::string ResolveTrigStr(std::string_view value, const MapStrings* strings);

}  // namespace vantor
