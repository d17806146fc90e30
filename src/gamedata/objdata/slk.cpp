/*
 * Parses SYLK text into a sorted list of cells and provides the text helpers used along the way.
 * Parse collects the cells in file order, with their texts copied into one pool, then sorts them,
 * drops overwritten ones and indexes the header row. Lookups by position depend on that order. A
 * size record has to come before the cells, since cells read without a valid size are dropped.
 */
#include "gamedata/objdata/slk.h"

#include <algorithm>
#include <climits>

namespace vantor {

std::string_view TrimLine(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

int ParseLeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // Only one sign is taken, so "--5" gives 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at every digit keeps long text from overflowing. The cap is one above INT_MAX so
    // that -2147483648 can still be formed; without a minus, the clamp below brings it to
    // 2147483647.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string_view SlkGrid::cell(int column, int row) const {
  // The key is row first, unlike the parameters, to match the order in which Parse sorts the
  // cells.
  auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(row, column),
                             [](const Cell& c, const std::pair<int, int>& key) {
                               return c.row != key.first ? c.row < key.first : c.column < key.second;
                             });
  if (it == cells_.end() || it->row != row || it->column != column) return {};
  return it->value;
}

int SlkGrid::column(std::string_view header) const {
  auto it = headers_.find(std::string(header));
  return it == headers_.end() ? -1 : it->second;
}

SlkGrid SlkGrid::Parse(std::span<const uint8_t> data) {
  SlkGrid grid;
  bool sized = false;
  // The position outlives the line: after C;Y2;X1 a record C;X3;K7 puts 7 in row 2, column 3.
  int x = 0;
  int y = 0;
  std::vector<Cell> cells;
  // Every value is a piece of the input, so the input's size bounds the pool.
  grid.pool_.reserve(data.size());
  ForEachTextLine(data, [&](std::string_view line) {
    size_t pos = line.find(';');
    if (pos == std::string_view::npos) return true;
    std::string_view type = line.substr(0, pos);
    bool isSize = type == "B";
    bool isCell = type == "C";
    if (!isSize && !isCell) return true;
    bool hasX = false, hasY = false, hasK = false;
    int valueX = 0, valueY = 0;
    std::string_view valueK;
    // Each round starts at a ';' and leaves pos at the next one or at the end of the line. A ';'
    // inside quotes does not end a value.
    while (pos < line.size() && line[pos] == ';') {
      ++pos;
      if (pos >= line.size()) break;
      char letter = line[pos++];
      std::string_view value;
      if (pos < line.size() && line[pos] == '"') {
        // A quoted value runs to the next quote; whatever follows it up to the next ';' is dropped.
        size_t close = line.find('"', pos + 1);
        if (close == std::string_view::npos) {
          value = line.substr(pos + 1);
          pos = line.size();
        } else {
          value = line.substr(pos + 1, close - pos - 1);
          pos = line.find(';', close + 1);
          if (pos == std::string_view::npos) pos = line.size();
        }
      } else {
        size_t next = line.find(';', pos);
        if (next == std::string_view::npos) next = line.size();
        value = line.substr(pos, next - pos);
        pos = next;
      }
      if (letter == 'X') {
        hasX = true;
        valueX = ParseLeadingInt(value);
      } else if (letter == 'Y') {
        hasY = true;
        valueY = ParseLeadingInt(value);
      } else if (letter == 'K') {
        hasK = true;
        valueK = value;
      }
    }
    if (isSize) {
      sized = hasX && hasY && valueX > 0 && valueY > 0;
      grid.width_ = sized ? valueX : 0;
      grid.height_ = sized ? valueY : 0;
      return true;
    }
    // A record without a K value still moves the position for those after it.
    if (hasX) x = valueX;
    if (hasY) y = valueY;
    if (hasK && sized && x >= 1 && x <= grid.width_ && y >= 1 && y <= grid.height_) {
      // The address is taken before the insert, which works only because the reserved pool does
      // not reallocate.
      const char* start = grid.pool_.data() + grid.pool_.size();
      grid.pool_.insert(grid.pool_.end(), valueK.begin(), valueK.end());
      cells.push_back(Cell{y, x, std::string_view(start, valueK.size())});
    }
    return true;
  });
  // Later values of the same cell win: order by position, keep the last of equal positions.
  // Tables are usually written in order already.
  auto before = [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; };
  // The sort must be stable, so that cells of equal position stay in file order and the last one
  // is the latest.
  if (!std::is_sorted(cells.begin(), cells.end(), before)) std::stable_sort(cells.begin(), cells.end(), before);
  grid.cells_.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i + 1 < cells.size() && cells[i + 1].row == cells[i].row && cells[i + 1].column == cells[i].column) continue;
    // A later size record may have made the grid smaller than it was when the cell was accepted.
    if (cells[i].row > grid.height_ || cells[i].column > grid.width_) continue;
    grid.cells_.push_back(cells[i]);
  }
  for (const Cell& c : grid.cells_) {
    if (c.row != 1) break;
    // If two columns have the same header, emplace keeps the leftmost.
    grid.headers_.emplace(std::string(c.value), c.column);
  }
  return grid;
}

}  // namespace vantor
