#pragma once
// The line format shared by dota\common.txt and the version data files: text lines in
// sections headed "[NAME]", each line one entry of comma-separated fields. A field that starts
// with a double quote runs to the next double quote (no escapes; anything between the closing
// quote and the next comma is ignored); other fields run to the next comma.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/object_id.h"

namespace vantor {

// Longest text a field keeps; longer texts are cut.
inline constexpr size_t kDataTextMax = 255;

// One problem met while reading a data file: the 1-based line and what was wrong. Loading goes
// on after a note; notes explain what was dropped or adjusted.
struct DataFileNote {
  int line = 0;
  std::string reason;
};

// Walks the lines of a data file. A line ends at CR LF, a lone CR or a lone LF; leading spaces
// and trailing spaces are trimmed. Text after the last line end is a line if it is not empty.
class DataFileLines {
 public:
  explicit DataFileLines(std::string_view text) : text_(text) {}
  // The next trimmed line; false at the end.
  bool next(std::string_view& line);
  int lineNumber() const { return line_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 0;
};

// The fields of one entry line.
std::vector<std::string> SplitDataFields(std::string_view line);
// The same fields as views into the line, into a vector that is reused from line to line.
void SplitDataFields(std::string_view line, std::vector<std::string_view>& fields);

// A decimal integer with optional sign and leading spaces; reading stops at the first other
// character; an empty field is 0. Values beyond the int range are clamped.
int ParseDataInt(std::string_view field);

// A text field: cut to kDataTextMax characters.
std::string DataText(std::string_view field);

// An ObjectId field: its first four characters; an empty field is 0.
inline ObjectId ParseDataObjectId(std::string_view field) { return TextToObjectId(field); }

}  // namespace vantor
