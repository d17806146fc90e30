/*
 * Builds tables of game objects whose fields are texts, and answers reads of those fields. Both
 * loaders turn a field name into an index through the one dictionary that the table shares with
 * its records, then store the text with setValue, so a later load overwrites an earlier one. Game
 * strings have to be set before loading, since keys are replaced as values are stored. SLK tables
 * have to come before profiles, since a profile section fills an existing object and creates none.
 * The readers return views into a record's pool, which a later write to that record can
 * invalidate.
 */
#include "gamedata/objdata/object_table.h"

#include <algorithm>

#include "core/text.h"
#include "gamedata/objdata/game_strings.h"
#include "gamedata/objdata/slk.h"

namespace vantor {

// ---- FieldNames ----

size_t FieldNames::NoCaseHash::operator()(std::string_view s) const {
  size_t h = 1469598103934665603ull;
  // Each byte is lower-cased before it is mixed in, so names that NoCaseEqual takes as equal get
  // equal hashes, as the map requires.
  for (char c : s) {
    h ^= static_cast<unsigned char>(AsciiLower(c));
    h *= 1099511628211ull;
  }
  return h;
}

bool FieldNames::NoCaseEqual::operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }

// The -1 for an unknown name can be passed straight on: ObjectRecord reads a negative field as
// empty and ignores a write to it.
int FieldNames::find(std::string_view name) const {
  auto it = map_.find(name);
  return it == map_.end() ? -1 : it->second;
}

int FieldNames::add(std::string_view name) {
  auto it = map_.find(name);
  if (it != map_.end()) return it->second;
  // The index is the position in names_. Names are not removed, so the indices stored in records
  // stay valid.
  int index = static_cast<int>(names_.size());
  names_.emplace_back(name);
  map_.emplace(std::string(name), index);
  return index;
}

// ---- comma lists ----

std::vector<std::string_view> SplitCommaList(std::string_view value) {
  std::vector<std::string_view> elements;
  bool quoted = false;
  size_t start = 0;
  // The list a,"b,c",d gives a, "b,c" and d: the quotes stay in the element, and an unclosed quote
  // takes in the rest of the text.
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '"')
      quoted = !quoted;
    else if (value[i] == ',' && !quoted) {
      elements.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  // The text after the last comma is added even when it is empty, so the result has at least one
  // element: an empty value gives one, "a," gives two.
  elements.push_back(value.substr(start));
  return elements;
}

std::string_view StripQuotes(std::string_view value) {
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

std::string ReplaceListElement(std::string_view list, size_t k, std::string_view element) {
  std::vector<std::string_view> elements = SplitCommaList(list);
  std::string out;
  if (k < elements.size()) {
    // Keep the text around the element exactly as it is.
    size_t begin = static_cast<size_t>(elements[k].data() - list.data());
    out.reserve(list.size() + element.size());
    out.append(list.substr(0, begin));
    out.append(element);
    out.append(list.substr(begin + elements[k].size()));
    return out;
  }
  out.reserve(list.size() + (k - elements.size() + 1) + element.size());
  out.append(list);
  // Enough commas to make the new text element k. For "a,b" and k = 4 that is 4 - 2 + 1 = 3,
  // giving "a,b,,,x". An empty list already counts as one element, so k = 1 gives ",x".
  out.append(k - elements.size() + 1, ',');
  out.append(element);
  return out;
}

// ---- ObjectRecord ----

ObjectRecord::ObjectRecord(std::string idText, const FieldNames* names, std::shared_ptr<ObjectRecord> base)
    : id_(TextToObjectId(idText)), idText_(std::move(idText)), names_(names), base_(std::move(base)) {}

// Searches this record's own entries only. The negative check has to precede the cast, which would
// turn -1 into a huge field number.
const ObjectRecord::Entry* ObjectRecord::findEntry(int field) const {
  if (field < 0) return nullptr;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), static_cast<uint32_t>(field),
                             [](const Entry& e, uint32_t f) { return e.field < f; });
  if (it == entries_.end() || it->field != static_cast<uint32_t>(field)) return nullptr;
  return &*it;
}

std::string_view ObjectRecord::value(int field) const {
  // An own entry wins even when its text is empty, so a derived record can blank out a value of
  // its base.
  if (const Entry* e = findEntry(field)) return std::string_view(pool_).substr(e->offset, e->length);
  if (base_) {
    if (const Entry* e = base_->findEntry(field)) return std::string_view(base_->pool_).substr(e->offset, e->length);
  }
  return {};
}

std::string_view ObjectRecord::value(std::string_view fieldName) const {
  return names_ ? value(names_->find(fieldName)) : std::string_view{};
}

int ObjectRecord::intValue(std::string_view fieldName) const { return ParseLeadingInt(value(fieldName)); }

std::string_view ObjectRecord::element(std::string_view fieldName, size_t k) const {
  // The vector is local, but its views point into a record's pool, so the returned text outlives
  // it.
  std::vector<std::string_view> elements = SplitCommaList(value(fieldName));
  return k < elements.size() ? StripQuotes(elements[k]) : std::string_view{};
}

std::string_view ObjectRecord::unquoted(std::string_view fieldName) const {
  std::string_view v = value(fieldName);
  // A value such as "a","b" also starts and ends with a quote; stripping it would leave a","b, so
  // the list must have exactly one element.
  if (v.size() >= 2 && v.front() == '"' && SplitCommaList(v).size() == 1) return StripQuotes(v);
  return v;
}

void ObjectRecord::setValue(int field, std::string_view value) {
  if (field < 0) return;
  if (!value.empty() && value.data() >= pool_.data() && value.data() < pool_.data() + pool_.size()) {
    std::string copy(value);  // the text lives in this record's own pool, which may move
    setValue(field, copy);
    return;
  }
  auto it = std::lower_bound(entries_.begin(), entries_.end(), static_cast<uint32_t>(field),
                             [](const Entry& e, uint32_t f) { return e.field < f; });
  // A text that fits overwrites the old one in place, so no other entry's offset moves. Writing A1
  // over Aamk leaves A1mk in the pool with length 2; the unused tail stays until compact().
  if (it != entries_.end() && it->field == static_cast<uint32_t>(field) && value.size() <= it->length) {
    pool_.replace(it->offset, value.size(), value);
    it->length = static_cast<uint32_t>(value.size());
    return;
  }
  // A new or longer text goes to the end of the pool, and any old text stays behind unused.
  // Inserting at the position found keeps entries_ sorted, which the binary searches rely on.
  Entry entry{static_cast<uint32_t>(field), static_cast<uint32_t>(pool_.size()), static_cast<uint32_t>(value.size())};
  pool_.append(value);
  if (it != entries_.end() && it->field == static_cast<uint32_t>(field))
    *it = entry;
  else
    entries_.insert(it, entry);
}

void ObjectRecord::setElement(int field, size_t k, std::string_view value) {
  if (field < 0) return;
  std::string_view current;
  if (const Entry* e = findEntry(field))
    current = std::string_view(pool_).substr(e->offset, e->length);
  else if (base_)
    current = base_->value(field);
  // The list is built in a new string, so the base is not touched: with "10,20,30" in the base,
  // setting element 1 to 25 stores "10,25,30" here. From then on this record no longer reads the
  // field from its base.
  std::string updated = ReplaceListElement(current, k, value);
  setValue(field, updated);
}

void ObjectRecord::compact() {
  size_t used = 0;
  for (const Entry& e : entries_) used += e.length;
  // Entries do not share text, so equal sizes mean that the pool holds nothing unused.
  if (used == pool_.size()) return;
  std::string pool;
  pool.reserve(used);
  for (Entry& e : entries_) {
    uint32_t offset = static_cast<uint32_t>(pool.size());
    pool.append(pool_, e.offset, e.length);
    e.offset = offset;
  }
  pool_ = std::move(pool);
}

// ---- ObjectTable ----

ObjectTable::ObjectTable() : names_(std::make_unique<FieldNames>()) { records_.emplace_back(); }

std::string ObjectTable::applyGameStrings(std::string_view value) const {
  if (gameStrings_) {
    if (const std::string* text = gameStrings_->find(value)) return *text;
  }
  return std::string(value);
}

const ObjectRecord* ObjectTable::object(int number) const {
  if (number < 1 || number >= static_cast<int>(records_.size())) return nullptr;
  return records_[static_cast<size_t>(number)].get();
}

ObjectRecord* ObjectTable::object(int number) {
  if (number < 1 || number >= static_cast<int>(records_.size())) return nullptr;
  return records_[static_cast<size_t>(number)].get();
}

// The 0 for an unknown id is the number of the unused first slot, which object() answers with
// nullptr; find() relies on this.
int ObjectTable::number(std::string_view idText) const {
  auto it = ids_.find(idText);
  return it == ids_.end() ? 0 : it->second;
}

ObjectRecord& ObjectTable::findOrCreateRoot(std::string_view idText) {
  // The existing record comes back as it is, even if it is a derived one.
  if (ObjectRecord* existing = find(idText)) return *existing;
  records_.push_back(std::make_shared<ObjectRecord>(std::string(idText), names_.get(), nullptr));
  ids_.emplace(std::string(idText), count());
  return *records_.back();
}

std::shared_ptr<ObjectRecord> ObjectTable::rootOf(int number) const {
  if (number < 1 || number >= static_cast<int>(records_.size())) return nullptr;
  const auto& record = records_[static_cast<size_t>(number)];
  return record->baseShared() ? record->baseShared() : record;
}

// The number must be that of an existing object. If it is already a derived one, its own values
// are dropped, since the new record starts from the root again. The id and number stay the same,
// so ids_ needs no update.
ObjectRecord& ObjectTable::replaceWithDerived(int number) {
  std::shared_ptr<ObjectRecord> root = rootOf(number);
  auto record = std::make_shared<ObjectRecord>(root->idText(), names_.get(), root);
  records_[static_cast<size_t>(number)] = record;
  return *record;
}

ObjectRecord& ObjectTable::createDerived(std::string_view idText, const ObjectRecord* original) {
  std::shared_ptr<ObjectRecord> root;
  // Going through rootOf keeps inheritance one level deep: a custom object does not see changes
  // made to the original by a derived record.
  if (original) root = rootOf(number(original->idText()));
  records_.push_back(std::make_shared<ObjectRecord>(std::string(idText), names_.get(), std::move(root)));
  // A repeated id now leads to the new record; the earlier one can still be reached by its number.
  ids_.insert_or_assign(std::string(idText), count());
  return *records_.back();
}

void ObjectTable::loadSlk(const SlkGrid& grid) {
  const auto& cells = grid.cells();
  // Columns from the second on name the fields.
  std::vector<std::pair<int, int>> columnFields;  // (column, field index), ordered by column
  size_t i = 0;
  for (; i < cells.size() && cells[i].row == 1; ++i) {
    if (cells[i].column >= 2 && !cells[i].value.empty())
      columnFields.emplace_back(cells[i].column, addField(cells[i].value));
  }
  while (i < cells.size()) {
    int row = cells[i].row;
    size_t end = i;
    while (end < cells.size() && cells[end].row == row) ++end;
    // Column 1 holds the object's id; a row without one describes no object.
    if (cells[i].column == 1 && !cells[i].value.empty()) {
      ObjectRecord& record = findOrCreateRoot(cells[i].value);
      // Cells and columnFields are both ordered by column, so next only moves forward. With
      // headers in columns 2, 3 and 5, a cell in column 4 stops at 5 and is skipped, and a cell in
      // column 5 then matches.
      size_t next = 0;
      for (size_t c = i + 1; c < end; ++c) {
        // An empty cell leaves a value from an earlier table in place.
        if (cells[c].value.empty()) continue;
        while (next < columnFields.size() && columnFields[next].first < cells[c].column) ++next;
        if (next == columnFields.size()) break;
        if (columnFields[next].first != cells[c].column) continue;
        if (gameStrings_)
          record.setValue(columnFields[next].second, applyGameStrings(cells[c].value));
        else
          record.setValue(columnFields[next].second, cells[c].value);
      }
    }
    i = end;
  }
}

void ObjectTable::loadProfile(std::span<const uint8_t> data) {
  // Some map tools write the sections with the id in another case ("[H03G]" for the shop unit
  // h03G); the game still finds them. An id that matches no object exactly therefore names the one
  // object whose id differs only in case; where several do, the section stays unassigned.
  auto findSection = [&](std::string_view id) -> ObjectRecord* {
    if (ObjectRecord* exact = find(id)) return exact;
    // The table has at least its unused slot, so the initial 0 forces a build at the first inexact
    // id. Adding records makes the index stale.
    if (foldedIdsFor_ != records_.size()) {  // built once for all profile files of a table
      foldedIds_.clear();
      for (const auto& [text, n] : ids_) {
        auto [it, added] = foldedIds_.emplace(AsciiLowerCopy(text), n);
        if (!added) it->second = 0;  // two ids differing only in case: ambiguous
      }
      foldedIdsFor_ = records_.size();
    }
    auto it = foldedIds_.find(AsciiLowerCopy(id));
    return it == foldedIds_.end() ? nullptr : object(it->second);
  };
  ObjectRecord* current = nullptr;
  ForEachTextLine(data, [&](std::string_view line) {
    if (line.empty() || line[0] == '/') return true;
    if (line[0] == '[') {
      // "[Hpal]" starts the section of object Hpal. Text after the bracket is ignored, and a
      // header of another form ("[Misc]") starts a section that belongs to no object, so one odd
      // line does not cost the rest of the file.
      current = line.size() >= 6 && line[5] == ']' ? findSection(line.substr(1, 4)) : nullptr;
      return true;
    }
    if (!current) return true;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return true;
    // Reached only inside a section with an object, so skipped sections add no field names. The
    // value keeps any further '=' signs.
    int field = addField(line.substr(0, eq));
    std::string_view value = line.substr(eq + 1);
    if (gameStrings_)
      current->setValue(field, applyGameStrings(value));
    else
      current->setValue(field, value);
    return true;
  });
}

}  // namespace vantor
