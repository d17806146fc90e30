#include "analysis/hero_builds.h"

#include "analysis/dota_data.h"

namespace vantor {

void OnHeroUnitAction(Replay&, ActionParseState&, const UnitAction&, const DotaData&, const AnalysisOptions&) {}

void OnHeroSubgroupSelect(Replay&, ActionParseState&, uint8_t, ObjectId, uint32_t, uint32_t, const DotaData&,
                          const AnalysisOptions&) {}

int HeroRecordForUnit(Replay&, uint32_t, uint32_t, int32_t, int32_t) { return -1; }

int HeroRecordForReport(Replay&, int32_t, int32_t) { return -1; }

void PostProcessDota(Replay&, const DotaData*, const AnalysisOptions&) {}

void ResolveSkills(HeroRecord&, const DotaData&, int32_t, GameTime) {}

int RequiredLevel(int, int, const DotaData&, int, int32_t) { return 32; }

int32_t LaneOf(uint32_t, float, float) { return kLaneNoSample; }

SkillPoints SkillPointsAt(const HeroRecord&, GameTime, int32_t) { return {}; }

std::array<int32_t, kInventorySlots> InventoryAt(const ItemBuild&, const DotaData&, GameTime, int32_t) { return {}; }

bool HeroPositionAt(const Replay&, uint8_t, GameTime, float[2], float[2]) { return false; }

}  // namespace vantor
