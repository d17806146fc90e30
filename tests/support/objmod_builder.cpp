/*
 * Appends the fields of an object modification file to a byte buffer in the order of the calls.
 * Counts are written as given and not checked against what follows, so the caller keeps them
 * right, or wrong on purpose. The same code keeps named files in memory for lookups without regard
 * to case, and writes a small SLK table as text.
 */
#include "support/objmod_builder.h"

#include <cstring>

#include "core/text.h"

namespace vantor::test {

ObjModBuilder::ObjModBuilder(bool extended, int32_t version) : extended_(extended) { i32(version); }

ObjModBuilder& ObjModBuilder::i32(int32_t v) {
  // The unsigned copy gives negative values a well-defined byte pattern, lowest byte first.
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  return *this;
}

ObjModBuilder& ObjModBuilder::id(const char* text) {
  // Four characters are read without a length check, so the text must have at least four.
  for (int i = 0; i < 4; ++i) bytes_.push_back(text ? static_cast<uint8_t>(text[i]) : 0);
  return *this;
}

ObjModBuilder& ObjModBuilder::raw(std::string_view b) {
  bytes_.insert(bytes_.end(), b.begin(), b.end());
  return *this;
}

ObjModBuilder& ObjModBuilder::table(int32_t objectCount) { return i32(objectCount); }

ObjModBuilder& ObjModBuilder::object(const char* original, const char* created, int32_t modCount) {
  return id(original).id(created).i32(modCount);
}

ObjModBuilder& ObjModBuilder::modHeader(const char* field, int32_t type, int32_t level, int32_t data) {
  id(field).i32(type);
  // Only the extended form stores level and data. Otherwise both arguments are ignored.
  if (extended_) i32(level).i32(data);
  return *this;
}

ObjModBuilder& ObjModBuilder::intMod(const char* field, int32_t value, int32_t level, int32_t data, const char* end) {
  return modHeader(field, 0, level, data).i32(value).id(end);
}

ObjModBuilder& ObjModBuilder::realMod(const char* field, float value, int32_t level, int32_t data, const char* end) {
  modHeader(field, 1, level, data);
  uint32_t bits;
  // The float's bit pattern is stored, not its value turned into an integer.
  std::memcpy(&bits, &value, 4);
  return i32(static_cast<int32_t>(bits)).id(end);
}

ObjModBuilder& ObjModBuilder::stringMod(const char* field, std::string_view value, int32_t level, int32_t data,
                                        const char* end) {
  modHeader(field, 3, level, data);
  raw(value);
  // The zero ends the string, and the end marker follows it.
  bytes_.push_back(0);
  return id(end);
}

void MemoryFileSource::add(std::string_view name, std::string_view content) {
  add(name, std::vector<uint8_t>(content.begin(), content.end()));
}

void MemoryFileSource::add(std::string_view name, std::vector<uint8_t> content) {
  // A name added again in other letter case replaces both the content and the spelling that
  // listFiles returns.
  files_[AsciiLowerCopy(name)] = {std::string(name), std::move(content)};
}

bool MemoryFileSource::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  auto it = files_.find(AsciiLowerCopy(name));
  if (it == files_.end()) return false;
  out = it->second.second;
  return true;
}

std::vector<std::string> MemoryFileSource::listFiles() const {
  std::vector<std::string> names;
  for (const auto& [key, value] : files_) names.push_back(value.first);
  return names;
}

std::string MakeMetaSlk(const std::vector<MetaRow>& rows) {
  // The row count includes the heading row: 2 entries give Y3.
  std::string s = "ID;PWXL;N;E\nB;X3;Y" + std::to_string(rows.size() + 1) + ";D0\n";
  s += "C;X1;Y1;K\"ID\"\nC;X2;K\"field\"\nC;X3;K\"index\"\n";
  int y = 2;
  for (const MetaRow& r : rows) {
    s += "C;X1;Y" + std::to_string(y++) + ";K\"" + r.id + "\"\n";
    // Without a Y field the cell stays in the row set by the line before.
    s += std::string("C;X2;K\"") + r.field + "\"\n";
    s += "C;X3;K" + std::to_string(r.index) + "\n";
  }
  s += "E\n";
  return s;
}

}  // namespace vantor::test
