#pragma once
// Object tables: every unit, item, ability, ... of one kind as the game sees it, each a bag of
// named text fields.
//
// The game's own objects come from SLK tables and profile text files; a map's object
// modification file then changes some of them and adds custom objects built on a game object.
// A changed or custom object is a record whose base is the game object's record (a root): it
// keeps only the values it sets itself and reads every other field from its base. A base is
// always a root, so inheritance is one level deep, and a root is shared by every record built on
// it.
//
// Field values are texts; many are comma lists ("Aamk,A1E9,A04C", a value per level), whose
// commas inside double quotes do not separate elements.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/object_id.h"

namespace vantor {

class GameStrings;
class SlkGrid;

// Field name -> index dictionary; indices count from 0 in order of first use. Names compare
// without regard to case, as the game reads them: its own profile files spell the same field
// "Buttonpos", "ButtonPos" and "buttonpos". A field keeps the spelling it was first seen with.
class FieldNames {
 public:
  int find(std::string_view name) const;
  int add(std::string_view name);  // the existing index when the name is known
  const std::string& name(int index) const { return names_[static_cast<size_t>(index)]; }
  int size() const { return static_cast<int>(names_.size()); }

 private:
  struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> map_;
  std::vector<std::string> names_;
};

// Comma-list helpers (commas inside double quotes do not split).
std::vector<std::string_view> SplitCommaList(std::string_view value);
// Removes one pair of enclosing double quotes.
std::string_view StripQuotes(std::string_view value);
// The value with element k replaced; missing elements are added as empty ones.
std::string ReplaceListElement(std::string_view list, size_t k, std::string_view element);

class ObjectRecord {
 public:
  ObjectRecord(std::string idText, const FieldNames* names, std::shared_ptr<ObjectRecord> base);

  ObjectId id() const { return id_; }
  // The id as the files spell it (four characters for real objects).
  const std::string& idText() const { return idText_; }
  // The root record this one is built on, or nullptr for a root.
  const ObjectRecord* base() const { return base_.get(); }
  const std::shared_ptr<ObjectRecord>& baseShared() const { return base_; }

  // Reading: own value when set, else the base's, else the empty text.
  std::string_view value(int field) const;
  std::string_view value(std::string_view fieldName) const;
  // Decimal integer of the value (optional sign); 0 when it is not a number.
  int intValue(std::string_view fieldName) const;
  // Element k (from 0) of the comma list with one pair of enclosing quotes removed; empty when
  // the list is shorter.
  std::string_view element(std::string_view fieldName, size_t k) const;
  // The whole value, without enclosing quotes when it is a single quoted element.
  std::string_view unquoted(std::string_view fieldName) const;

  // The values this record sets itself.
  bool hasOwnValue(int field) const { return findEntry(field) != nullptr; }
  int ownValueCount() const { return static_cast<int>(entries_.size()); }
  // Calls fn(fieldIndex, value) for each own value in field order.
  template <typename Fn>
  void forEachOwnValue(Fn&& fn) const {
    for (const Entry& e : entries_) fn(static_cast<int>(e.field), std::string_view(pool_).substr(e.offset, e.length));
  }

  // Writing.
  void setValue(int field, std::string_view value);
  // Sets element k of the field's comma list, starting from the own value or, when there is
  // none, the base's value.
  void setElement(int field, size_t k, std::string_view value);
  // Drops the text of overwritten values.
  void compact();

 private:
  struct Entry {
    uint32_t field;
    uint32_t offset;
    uint32_t length;
  };
  const Entry* findEntry(int field) const;

  ObjectId id_;
  std::string idText_;
  const FieldNames* names_;
  std::shared_ptr<ObjectRecord> base_;
  std::vector<Entry> entries_;  // ordered by field
  std::string pool_;            // the texts of the entries
};

class ObjectTable {
 public:
  ObjectTable();
  ObjectTable(ObjectTable&&) = default;
  ObjectTable& operator=(ObjectTable&&) = default;
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // When set, a whole value that equals a key of these strings is stored as the key's text.
  void setGameStrings(std::shared_ptr<const GameStrings> strings) { gameStrings_ = std::move(strings); }
  std::string applyGameStrings(std::string_view value) const;

  // Objects are numbered from 1.
  int count() const { return static_cast<int>(records_.size()) - 1; }
  const ObjectRecord* object(int number) const;
  ObjectRecord* object(int number);
  // Lookup by the exact id text (case-sensitive); 0 / nullptr when absent.
  int number(std::string_view idText) const;
  const ObjectRecord* find(std::string_view idText) const { return object(number(idText)); }
  ObjectRecord* find(std::string_view idText) { return object(number(idText)); }

  int fieldIndex(std::string_view name) const { return names_->find(name); }
  int addField(std::string_view name) { return names_->add(name); }
  int fieldCount() const { return names_->size(); }
  const std::string& fieldName(int index) const { return names_->name(index); }

  // A new root record appended to the table (or the existing record of that id).
  ObjectRecord& findOrCreateRoot(std::string_view idText);
  // Replaces object `number` by a record without own values built on its root.
  ObjectRecord& replaceWithDerived(int number);
  // Appends a record built on the root of `original` (a root of its own when nullptr).
  ObjectRecord& createDerived(std::string_view idText, const ObjectRecord* original);

  // Adds an SLK table: the header row names the fields; column 1 of every further row is the
  // object's id; objects are created as needed; every non-empty cell sets its field.
  void loadSlk(const SlkGrid& grid);
  // Adds a profile text file: "[Hpal]" sections and key=value lines. A section id matching no
  // object exactly names the single object whose id differs from it only in case. Sections of
  // objects the table does not have, and sections whose header is no four-character id, are
  // skipped.
  void loadProfile(std::span<const uint8_t> data);

 private:
  std::shared_ptr<ObjectRecord> rootOf(int number) const;

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unique_ptr<FieldNames> names_;
  std::vector<std::shared_ptr<ObjectRecord>> records_;  // [0] unused
  std::unordered_map<std::string, int, Hash, std::equal_to<>> ids_;
  // Lower-case id -> number (0 when two ids differ only in case) for profile sections; valid while
  // the table holds foldedIdsFor_ records.
  std::unordered_map<std::string, int> foldedIds_;
  size_t foldedIdsFor_ = 0;
  std::shared_ptr<const GameStrings> gameStrings_;
};

}  // namespace vantor
