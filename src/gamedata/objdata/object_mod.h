#pragma once
// Object modification files: war3map.w3u (units), .w3t (items), .w3b (destructables), .w3d
// (doodads), .w3a (abilities), .w3h (buffs), .w3q (upgrades). The World Editor writes every
// change a map makes to the game's objects into them:
//
//   i32 version
//   two tables, first the changed game objects, then the custom objects:
//     i32 object count
//     per object: original id (4 chars), new id (4 chars; 0 in the first table),
//                 i32 modification count
//       per modification: field meta id (4 chars), i32 value type (0 int, 1 real, 2 unreal,
//                         3 string); in the "extended" kinds (doodads, abilities, upgrades)
//                         also i32 level and i32 data pointer; the value (i32, f32, or a
//                         NUL-terminated string); an end marker (0, the original or the new id)
//
// Ids are stored first character first. The meta id names the field through the kind's meta
// table. Level fields of the extended kinds address one element of a comma list (a value per
// level) or, for fields without a list, a field per level (DataA1, DataA2, ...). The data
// pointer picks the letter of a "Data" field: 1 is DataA, 2 DataB, and so on.

#include <cstdint>
#include <span>
#include <string>

namespace vantor {

class MapStrings;
class MetaTable;
class ObjectTable;

struct ObjectModResult {
  bool ok = true;
  std::string error;       // why the reading stopped (empty when ok)
  size_t errorOffset = 0;  // byte offset in the file where the fault was found
  int objects = 0;         // objects read completely
  int modifications = 0;   // modifications applied
};

// Applies the file to the table. An error stops the reading; what was applied before it stays.
ObjectModResult ApplyObjectModFile(ObjectTable& table, std::span<const uint8_t> data, bool extended,
                                   const MetaTable& meta, const MapStrings* mapStrings);

// Object and modification counts have no fixed limit (DotA 6.29b changes one ability 676 times):
// a count the file cannot hold ends in "file ends ...". A level field beyond kMaxListElement would
// build an absurd comma list, so it is refused.
constexpr int kMaxListElement = 4095;

}  // namespace vantor
