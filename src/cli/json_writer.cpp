#include "cli/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/text.h"

namespace vantor::cli {

void JsonWriter::beforeValue() {
  if (frames_.empty()) return;
  Frame& top = frames_.back();
  if (top.object) {
    afterKey_ = false;  // key() has written the separator
    return;
  }
  if (!top.empty) out_ += ',';
  top.empty = false;
}

void JsonWriter::beginObject() {
  beforeValue();
  out_ += '{';
  frames_.push_back({true, true, members_.size(), keys_.size()});
}

void JsonWriter::endObject() {
  const Frame frame = frames_.back();
  frames_.pop_back();
  bool sorted = true;
  for (size_t i = frame.members + 1; i < members_.size() && sorted; ++i)
    sorted = keyOf(members_[i - 1]) < keyOf(members_[i]);
  if (!sorted) sortMembers(frame);
  out_ += '}';
  members_.resize(frame.members);
  keys_.resize(frame.keys);
}

// The members were written out of order (or a key twice): each member's text runs from its key
// to the comma before the next one, and nested values lie inside it, so the texts are put in key
// order as they are.
void JsonWriter::sortMembers(const Frame& frame) {
  const size_t n = members_.size() - frame.members;
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = frame.members + i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return keyOf(members_[a]) < keyOf(members_[b]); });
  auto end = [&](size_t m) { return m + 1 < members_.size() ? members_[m + 1].start - 1 : out_.size(); };
  scratch_.clear();
  for (size_t i = 0; i < n; ++i) {
    const size_t m = order[i];
    // Of members with one key the last written stays, as assigning a key again replaces its value.
    if (i + 1 < n && keyOf(members_[order[i + 1]]) == keyOf(members_[m])) continue;
    if (!scratch_.empty()) scratch_ += ',';
    scratch_.append(out_, members_[m].start, end(m) - members_[m].start);
  }
  const size_t begin = members_[frame.members].start;
  out_.replace(begin, out_.size() - begin, scratch_);
}

void JsonWriter::beginArray() {
  beforeValue();
  out_ += '[';
  frames_.push_back({false, true, members_.size(), keys_.size()});
}

void JsonWriter::endArray() {
  frames_.pop_back();
  out_ += ']';
}

JsonWriter& JsonWriter::key(std::string_view name) {
  Frame& top = frames_.back();
  if (!top.empty) out_ += ',';
  top.empty = false;
  Member m;
  m.start = out_.size();
  m.key = keys_.size();
  if (IsValidUtf8(name))
    keys_.append(name);
  else
    keys_.append(ValidUtf8(name));
  m.keyLength = keys_.size() - m.key;
  members_.push_back(m);
  escaped(keyOf(m));
  out_ += ':';
  afterKey_ = true;
  return *this;
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

void JsonWriter::value(bool b) {
  beforeValue();
  out_ += b ? "true" : "false";
}

void JsonWriter::value(std::string_view text) {
  beforeValue();
  if (IsValidUtf8(text))
    escaped(text);
  else
    escaped(ValidUtf8(text));
}

void JsonWriter::signedNumber(long long number) {
  beforeValue();
  char buffer[24];
  out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
}

void JsonWriter::unsignedNumber(unsigned long long number) {
  beforeValue();
  char buffer[24];
  out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
}

void JsonWriter::value(double number) {
  beforeValue();
  if (!std::isfinite(number)) {
    out_ += "null";
    return;
  }
  // The digits nlohmann's serializer writes (Grisu2, printf-like placement, ".0" on whole numbers).
  char buffer[64];
  out_.append(buffer, nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, number));
}

void JsonWriter::escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out_.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        out_ += "\\u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 15];
    }
  }
  out_.append(text, run, text.size() - run);
  out_ += '"';
}

}  // namespace vantor::cli
