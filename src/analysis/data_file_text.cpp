/*
 * Turns the text of a data file into trimmed lines, a line into fields, and a field into an
 * integer or a capped string. Lines and the fields split from them are views into the caller's
 * text, which must outlive them; the overloads returning strings copy.
 */
#include "analysis/data_file_text.h"

#include <climits>

namespace vantor {

bool DataFileLines::next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  size_t end = pos_;
  while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
  std::string_view raw = text_.substr(pos_, end - pos_);
  if (end < text_.size()) {
    // CR LF is consumed as one line end; otherwise the LF would count as an extra empty line and
    // shift the line numbers.
    if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
      end += 2;
    else
      end += 1;
  }
  pos_ = end;
  // Blank lines are returned and counted too, so the number matches the position in the file.
  ++line_;
  size_t first = 0;
  while (first < raw.size() && raw[first] == ' ') ++first;
  size_t last = raw.size();
  while (last > first && raw[last - 1] == ' ') --last;
  line = raw.substr(first, last - first);
  return true;
}

void SplitDataFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t pos = 0;
  // Each pass adds one field, so an empty line gives one empty field and "a,b," gives three, the
  // last empty.
  while (true) {
    if (pos < line.size() && line[pos] == '"') {
      size_t close = line.find('"', pos + 1);
      if (close == std::string_view::npos) {
        fields.push_back(line.substr(pos + 1));
        break;
      }
      fields.push_back(line.substr(pos + 1, close - pos - 1));
      size_t comma = line.find(',', close + 1);
      if (comma == std::string_view::npos) break;
      pos = comma + 1;
    } else {
      size_t comma = line.find(',', pos);
      if (comma == std::string_view::npos) {
        fields.push_back(line.substr(pos));
        break;
      }
      fields.push_back(line.substr(pos, comma - pos));
      pos = comma + 1;
    }
  }
}

std::vector<std::string> SplitDataFields(std::string_view line) {
  std::vector<std::string_view> views;
  SplitDataFields(line, views);
  return std::vector<std::string>(views.begin(), views.end());
}

int ParseDataInt(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
    negative = field[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    // Capping after each digit keeps long digit runs from overflowing; the cap is INT_MAX + 1 so
    // that -2147483648 still comes out exactly.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

std::string DataText(std::string_view field) {
  return std::string(field.substr(0, kDataTextMax));
}

}  // namespace vantor
