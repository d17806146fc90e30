/*
 * Indexes a meta-data grid by meta id, so that a modification's field id can be turned into a
 * field name and list index. FromGrid takes over the grid, finds the columns by their headers and
 * sorts (id, row) pairs; lookup bisects those pairs and reads the cells from the stored grid.
 */
#include "gamedata/objdata/meta_table.h"

#include <algorithm>

namespace vantor {

MetaTable MetaTable::Parse(std::span<const uint8_t> data) { return FromGrid(SlkGrid::Parse(data)); }

MetaTable MetaTable::FromGrid(SlkGrid grid) {
  MetaTable meta;
  meta.grid_ = std::move(grid);
  const SlkGrid& g = meta.grid_;
  meta.colId = g.column("ID");
  meta.colField = g.column("field");
  meta.colIndex = g.column("index");
  meta.colRepeat = g.column("repeat");
  meta.colData = g.column("data");
  meta.colCategory = g.column("category");
  meta.colDisplayName = g.column("displayName");
  meta.colSort = g.column("sort");
  meta.colType = g.column("type");
  meta.colUseUnit = g.column("useUnit");
  meta.colUseHero = g.column("useHero");
  meta.colUseBuilding = g.column("useBuilding");
  meta.colUseItem = g.column("useItem");
  meta.colUseSpecific = g.column("useSpecific");
  // Without these three columns no rows are indexed, so the table counts as empty and lookup
  // returns false for every id.
  if (meta.colId < 0 || meta.colField < 0 || meta.colIndex < 0) return meta;
  for (const auto& cell : g.cells()) {
    // Rows before 2 are left out, so the "ID" header itself is not indexed.
    if (cell.row >= 2 && cell.column == meta.colId) meta.rows_.emplace_back(TextToObjectId(cell.value), cell.row);
  }
  std::stable_sort(meta.rows_.begin(), meta.rows_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return meta;
}

bool MetaTable::lookup(ObjectId metaId, std::string& fieldName, int& listIndex, int* data) const {
  auto it =
      std::lower_bound(rows_.begin(), rows_.end(), metaId, [](const auto& e, ObjectId id) { return e.first < id; });
  if (it == rows_.end() || it->first != metaId) return false;
  fieldName = std::string(grid_.cell(colField, it->second));
  listIndex = ParseLeadingInt(grid_.cell(colIndex, it->second));
  if (data) *data = colData >= 0 ? ParseLeadingInt(grid_.cell(colData, it->second)) : 0;
  return true;
}

}  // namespace vantor
