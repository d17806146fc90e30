/*
 * Turns two text formats into lookup tables and swaps references to map strings for their text.
 * KEY=text lines go into a hash map under lower-case keys, so add and find must fold a key the
 * same way. A map string table is parsed in one pass into a vector sorted by number, which
 * MapStrings::find searches by bisection. ResolveTrigStr reads the number out of a reference with
 * the same capped digit loop as the parser, then asks that vector for the text.
 */
#include "gamedata/objdata/game_strings.h"

#include <algorithm>

#include "core/text.h"
#include "gamedata/objdata/slk.h"

namespace vantor {

void GameStrings::add(std::string_view key, std::string_view text) {
  map_.insert_or_assign(AsciiLowerCopy(key), std::string(text));
}

void GameStrings::addFile(std::span<const uint8_t> data) {
  ForEachTextLine(data, [&](std::string_view line) {
    size_t eq = line.find('=');
    // The first '=' splits the line, so the text may hold more of them: "A=b=c" gives key "a" and
    // text "b=c".
    if (eq != std::string_view::npos) add(line.substr(0, eq), line.substr(eq + 1));
    return true;
  });
}

const std::string* GameStrings::find(std::string_view key) const {
  if (map_.empty()) return nullptr;
  auto it = map_.find(AsciiLowerCopy(key));
  return it == map_.end() ? nullptr : &it->second;
}

MapStrings MapStrings::Parse(std::span<const uint8_t> data) {
  MapStrings strings;
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  if (text.size() >= 3 && static_cast<uint8_t>(text[0]) == 0xEF && static_cast<uint8_t>(text[1]) == 0xBB &&
      static_cast<uint8_t>(text[2]) == 0xBF)
    text.remove_prefix(3);
  // A NUL byte ends the table as it ends the text being read.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  size_t pos = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    // Steps past the '\n'. After a last line without one, pos is text.size() + 1, which is why the
    // code below clamps it.
    pos = end + 1;
    return true;
  };
  std::string_view line;
  while (nextLine(line)) {
    if (line.substr(0, 7) != "STRING ") continue;
    long long number = 0;
    bool digits = false;
    for (size_t i = 7; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      digits = true;
      // Leading zeros vanish ("012" gives 12). The cap, one above the 32-bit maximum, keeps a long
      // run of digits from overflowing and still marks the number as out of range.
      number = std::min<long long>(number * 10 + (line[i] - '0'), 0xFFFFFFFFLL + 1);
    }
    bool opened = false;
    while (nextLine(line)) {
      if (!line.empty() && line[0] == '{') {
        opened = true;
        break;
      }
    }
    if (!opened) break;
    // The text: everything up to the next '}', with CR LF kept as a lone CR; the line break
    // right before the '}' belongs to the layout, not to the text.
    size_t close = text.find('}', std::min(pos, text.size()));
    if (close == std::string_view::npos) close = text.size();
    std::string value;
    value.reserve(close - std::min(pos, close));
    for (size_t i = pos; i < close; ++i) {
      // Drops the LF of a CR LF pair: "a\r\nb\r\n" becomes "a\rb\r", and the pop below then leaves
      // "a\rb".
      if (text[i] == '\n' && i > pos && text[i - 1] == '\r') continue;
      value.push_back(text[i]);
    }
    if (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
    pos = close + 1;
    if (digits && number <= 0xFFFFFFFFLL)
      strings.entries_.emplace_back(static_cast<uint32_t>(number), std::move(value));
  }
  // Written tables count upwards; one edited by hand may not, and a lookup must still work.
  std::stable_sort(strings.entries_.begin(), strings.entries_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return strings;
}

const std::string* MapStrings::find(uint32_t number) const {
  // Of entries with the same number the first in the file wins, because the sort in Parse is
  // stable and this finds the first match.
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), number, [](const auto& e, uint32_t n) { return e.first < n; });
  if (it == entries_.end() || it->first != number) return nullptr;
  return &it->second;
}

std::string ResolveTrigStr(std::string_view value, const MapStrings* strings) {
  constexpr std::string_view kPrefix = "TRIGSTR_";
  if (!strings || value.substr(0, kPrefix.size()) != kPrefix) return std::string(value);
  long long number = 0;
  bool digits = false;
  for (size_t i = kPrefix.size(); i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    digits = true;
    number = std::min<long long>(number * 10 + (value[i] - '0'), 0xFFFFFFFFLL + 1);
  }
  if (!digits || number > 0xFFFFFFFFLL) return std::string(value);
  const std::string* text = strings->find(static_cast<uint32_t>(number));
  return text ? *text : std::string(value);
}

}  // namespace vantor
