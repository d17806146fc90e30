#pragma once
// Meta-data tables (Units\UnitMetaData.slk, Units\AbilityMetaData.slk, ...): they name the
// fields that an object modification file refers to by a four-character meta id. Row "ubpx"
// says: field "Buttonpos", list index 0 (the first element of the comma list), and so on; index
// -1 means the field is a plain value.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/object_id.h"
#include "gamedata/objdata/slk.h"

namespace vantor {

class MetaTable {
 public:
  static MetaTable Parse(std::span<const uint8_t> data);
  static MetaTable FromGrid(SlkGrid grid);

  // Field name and list index of a meta id; false when the table has no such id.
  // `data`, when given, receives the "data" column (1 for DataA, 2 for DataB, ...; 0 when absent).
  bool lookup(ObjectId metaId, std::string& fieldName, int& listIndex, int* data = nullptr) const;
  bool empty() const { return rows_.empty(); }
  size_t size() const { return rows_.size(); }
  const SlkGrid& grid() const { return grid_; }

  // Column numbers of the known headers (-1 when absent).
  int colId = -1, colField = -1, colIndex = -1, colRepeat = -1, colData = -1, colCategory = -1, colDisplayName = -1,
      colSort = -1, colType = -1, colUseUnit = -1, colUseHero = -1, colUseBuilding = -1, colUseItem = -1,
      colUseSpecific = -1;

 private:
  SlkGrid grid_;
  std::vector<std::pair<ObjectId, int>> rows_;  // (meta id, row), ordered by meta id
};

}  // namespace vantor
