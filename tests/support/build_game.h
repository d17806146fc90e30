#pragma once
// Helpers for the hero and build tests: the action bytes of hero play (hero selections with
// their unit handles, learning skills, buying items, using inventory items at a spot,
// right-clicks), a loader that runs the DotA analysis with chosen settings, and the fixture
// tables as a DotaData for tests that call the build functions directly.

#include <memory>

#include "analysis/analysis_options.h"
#include "analysis/dota_data.h"
#include "core/object_id.h"
#include "support/dota_game.h"

namespace vantor::test {

// Action bytes for patch 1.26 (two flag bytes, AB values present).
Bytes SelectUnit(ObjectId unitType, uint32_t handle);              // 0x19: the subgroup is this unit
Bytes LearnOrBuy(ObjectId id);                                     // 0x10 with an ability or item id
Bytes UseItemAt(int inventorySlot, float x, float y, bool withItem);  // 0x11, order 852008 + slot
Bytes RightClick(float x, float y);                                // 0x12 "smart"
Bytes PointOrder(uint32_t orderId, float x, float y);              // 0x11 without an item

// Loads with the fixture data and these analysis settings.
std::unique_ptr<DotaLoad> LoadWithOptions(const Bytes& file, const AnalysisOptions& options, bool quick = false,
                                          std::optional<VersionNumber> dotaVersion = std::nullopt);

// The 6.84 fixture tables.
const DotaData& FixtureData684();

// Index lookups into the fixture tables by name; 0 when absent.
int HeroIndex(const DotaData& data, std::string_view name);
int ItemIndex(const DotaData& data, std::string_view name);
int AbilityIndex(const DotaData& data, std::string_view name);

}  // namespace vantor::test
