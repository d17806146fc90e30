#pragma once
// SLK spreadsheets (SYLK), the form in which the game keeps its object tables
// (Units\UnitData.slk, Units\AbilityMetaData.slk, ...). Only what those tables use is read:
// "B" records give the size (X columns, Y rows), "C" records give cells (X column, Y row, K
// value; X and Y are 1-based and carry over from one record to the next, so a record without Y
// stays in the row of the record before it). Every other record and field is ignored.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantor {

class SlkGrid {
 public:
  struct Cell {
    int row;
    int column;
    std::string_view value;  // points into the grid's own text pool
  };

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return cells_.empty(); }
  // The cell's text; empty when the cell got no value.
  std::string_view cell(int column, int row) const;
  // The column whose header (row 1) is the text, or -1.
  int column(std::string_view header) const;
  // The cells that hold a value, ordered by row and then column (one entry per cell).
  const std::vector<Cell>& cells() const { return cells_; }

  // Parses the file; a file without a "B" record giving both sizes gives an empty grid.
  static SlkGrid Parse(std::span<const uint8_t> data);

  SlkGrid() = default;
  SlkGrid(SlkGrid&&) = default;
  SlkGrid& operator=(SlkGrid&&) = default;
  SlkGrid(const SlkGrid&) = delete;
  SlkGrid& operator=(const SlkGrid&) = delete;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
  std::vector<char> pool_;  // the cell texts; never grows after parsing, so views stay valid
  std::unordered_map<std::string, int> headers_;
};

// Calls fn(line) for every line of a text file, trimmed of spaces, tabs and line-break
// characters; a UTF-8 byte order mark at the start is skipped. Stops early when fn returns false.
template <typename Fn>
void ForEachTextLine(std::span<const uint8_t> data, Fn&& fn);

// Integer value of a text the way the game's tables read numbers: optional spaces and sign, then
// decimal digits up to the first other character; 0 when there are none. Saturates at the
// limits of int.
int ParseLeadingInt(std::string_view text);

// ---- implementation of the template ----

std::string_view TrimLine(std::string_view line);

template <typename Fn>
void ForEachTextLine(std::span<const uint8_t> data, Fn&& fn) {
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  if (text.size() >= 3 && static_cast<uint8_t>(text[0]) == 0xEF && static_cast<uint8_t>(text[1]) == 0xBB &&
      static_cast<uint8_t>(text[2]) == 0xBF)
    text.remove_prefix(3);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = end == std::string_view::npos ? text : text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!fn(TrimLine(line))) return;
  }
}

}  // namespace vantor
