/*
 * Applies a map's modification file to an ObjectTable. After a version come two tables, first
 * changed game objects, then custom ones; a table holds objects, and an object holds modifications
 * that name a field by meta id. The read methods nest the same way, and the first failure travels
 * back up as false, with its text and byte offset in result_. Nothing is rolled back: what was
 * applied before the failure stays, and the counters tell how much that was.
 */
#include "gamedata/objdata/object_mod.h"

#include <cstdio>

#include "core/byte_reader.h"
#include "gamedata/objdata/game_strings.h"
#include "gamedata/objdata/meta_table.h"
#include "gamedata/objdata/object_table.h"

namespace vantor {
namespace {

// An id as printable text for messages.
std::string ShowId(const std::string& id) {
  std::string out;
  for (char c : id) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out.push_back(c);
    } else {
      // A byte outside printable ASCII is written in hex: the bytes 'A', '0', 0, 1 show as
      // 'A0\x00\x01'.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    }
  }
  return "'" + out + "'";
}

class ModReader {
 public:
  ModReader(ObjectTable& table, std::span<const uint8_t> data, bool extended, const MetaTable& meta,
            const MapStrings* strings)
      : table_(table), in_(data), extended_(extended), meta_(meta), strings_(strings) {}

  ObjectModResult run() {
    in_.i32();  // version: every version seen so far has the same layout
    if (!in_.ok()) {
      fail("file ends before the version", 0);
      return result_;
    }
    for (int t = 0; t < 2; ++t) {
      if (!readTable(t == 1)) break;
    }
    return result_;
  }

 private:
  // Returns false so that a read method can record the reason and stop in one statement.
  bool fail(std::string why, size_t offset) {
    result_.ok = false;
    result_.error = std::move(why);
    result_.errorOffset = offset;
    return false;
  }

  bool readId(std::string& id) {
    id.resize(4);
    return in_.bytes(id.data(), 4);
  }

  bool readTable(bool custom) {
    const char* tableName = custom ? "custom objects" : "changed objects";
    // Taken before the read, so that a message points at the start of the item and not behind it.
    size_t at = in_.pos();
    int32_t count = in_.i32();
    if (!in_.ok()) return fail(std::string("file ends before the table of ") + tableName, at);
    // No upper limit: every object read consumes data, so a count too large for the file ends in
    // "file ends ..." without anything allocated for it.
    if (count < 0)
      return fail("object count " + std::to_string(count) + " of the " + tableName + " out of range", at);
    for (int32_t i = 0; i < count; ++i) {
      if (!readObject(custom)) return false;
      ++result_.objects;
    }
    return true;
  }

  bool readObject(bool custom) {
    size_t at = in_.pos();
    std::string original, created;
    if (!readId(original) || !readId(created)) return fail("file ends inside an object header", at);
    ObjectRecord* record = nullptr;
    if (!custom) {
      int number = table_.number(original);
      if (number == 0) return fail("unknown original object " + ShowId(original), at);
      record = &table_.replaceWithDerived(number);
    } else if (ObjectRecord* existing = table_.find(created)) {
      record = existing;  // a custom id used again: keep adding to that object
    } else {
      // A custom object whose original is unknown does not fail, unlike a changed object above;
      // whatever find returns is passed on as the base.
      record = &table_.createDerived(created, table_.find(original));
    }
    size_t countAt = in_.pos();
    int32_t mods = in_.i32();
    if (!in_.ok()) return fail("file ends inside an object header", at);
    if (mods < 0)
      return fail("modification count " + std::to_string(mods) + " of object " + ShowId(custom ? created : original) +
                      " out of range",
                  countAt);
    bool ok = true;
    for (int32_t m = 0; m < mods && ok; ++m) ok = readModification(*record, original, created);
    // Runs after a failure too, as the record keeps the modifications read before it.
    record->compact();
    return ok;
  }

  bool readModification(ObjectRecord& record, const std::string& original, const std::string& created) {
    size_t at = in_.pos();
    std::string fieldId;
    if (!readId(fieldId)) return fail("file ends inside a modification", at);
    int32_t type = in_.i32();
    int32_t level = 0, dataPointer = 0;
    // The extended layout has two more numbers here; reading a file with the wrong flag would
    // shift everything that follows.
    if (extended_) {
      level = in_.i32();
      dataPointer = in_.i32();
    }
    if (!in_.ok()) return fail("file ends inside a modification", at);

    std::string name;
    int index = -1;
    int metaData = 0;
    if (!meta_.lookup(TextToObjectId(fieldId), name, index, &metaData))
      return fail("unknown field id " + ShowId(fieldId), at);
    if (extended_) {
      if (name == "Data") {
        // The data pointer counts the letters from 1 (1 = DataA), as the meta table's "data"
        // column does; a pointer outside A-Z falls back to that column.
        int letter =
            dataPointer >= 1 && dataPointer <= 26 ? dataPointer : (metaData >= 1 && metaData <= 26 ? metaData : 1);
        name.push_back(static_cast<char>('A' + letter - 1));
      }
      // Level 0 leaves name and index alone. Otherwise a plain field gets the level as a suffix:
      // "Data" with pointer 2 and level 3 becomes "DataB3". A list field moves on by level - 1:
      // index 0 at level 3 is element 2.
      if (level != 0) {
        if (index < 0) {
          name += std::to_string(level);
        } else {
          // Added in 64 bits so that a huge level can't overflow, and checked against the limit
          // before it is cast back.
          long long element = static_cast<long long>(index) + level - 1;
          if (element > kMaxListElement)
            return fail("level " + std::to_string(level) + " of field " + ShowId(fieldId) + " out of range", at);
          index = static_cast<int>(element < 0 ? -1 : element);
        }
      }
    }

    std::string value;
    char buf[64];
    switch (type) {
      case 0:
        std::snprintf(buf, sizeof buf, "%d", in_.i32());
        value = buf;
        break;
      case 1:
      case 2:
        // Two decimals are kept, so 0.333 is stored as "0.33". The largest finite float has 39
        // digits before the point, which fits buf.
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(in_.f32()));
        value = buf;
        break;
      case 3:
        value = ResolveTrigStr(in_.cstring(), strings_);
        break;
      default:
        return fail("unknown value type " + std::to_string(type) + " of field " + ShowId(fieldId), at);
    }
    if (!in_.ok()) return fail("file ends inside the value of field " + ShowId(fieldId), at);

    // The value has been read in full by now, so a file cut inside it stores nothing for this
    // field. The end marker is checked after storing: a bad one fails with the field already set
    // and counted.
    int field = table_.addField(name);
    std::string stored = table_.applyGameStrings(value);
    if (index < 0)
      record.setValue(field, stored);
    else
      record.setElement(field, static_cast<size_t>(index), stored);
    ++result_.modifications;

    size_t markerAt = in_.pos();
    std::string marker;
    if (!readId(marker)) return fail("file ends before the end marker of field " + ShowId(fieldId), markerAt);
    // Four zero bytes or either id of the object will do; anything else suggests that reading has
    // lost its place in the file.
    if (marker != std::string(4, '\0') && marker != original && marker != created)
      return fail("bad end marker " + ShowId(marker) + " after field " + ShowId(fieldId), markerAt);
    return true;
  }

  ObjectTable& table_;
  ByteReader in_;
  bool extended_;
  const MetaTable& meta_;
  const MapStrings* strings_;
  ObjectModResult result_;
};

}  // namespace

ObjectModResult ApplyObjectModFile(ObjectTable& table, std::span<const uint8_t> data, bool extended,
                                   const MetaTable& meta, const MapStrings* mapStrings) {
  return ModReader(table, data, extended, meta, mapStrings).run();
}

}  // namespace vantor
