/*
 * Ties the replay reader's hooks to the functions that interpret DotA events. Detection has to run
 * first: it picks the version and clears what the last load left, then ensureVersionData puts the
 * tables into data_ and on the replay. The event hooks pass those tables and, where needed, the
 * running events_ on to free functions, and do nothing unless replay.isDota is set. After
 * post-processing, readAgain can ask for a second reading without tables, handing its findings to
 * the next detection through member fields.
 */
#include "analysis/dota_analysis.h"

#include "analysis/dota_content.h"
#include "analysis/game_mode.h"
#include "analysis/hero_builds.h"
#include "analysis/map_version.h"

namespace vantor {

// data_ starts as the store's empty tables, not null, because context() and the unit hooks
// dereference it unchecked.
DotaAnalysis::DotaAnalysis(DotaDataStore& store, DotaAnalysisConfig config)
    : store_(store), config_(std::move(config)), data_(store.EmptyData()) {}

DotaEventContext DotaAnalysis::context(Replay& replay, ActionParseState& state) {
  return DotaEventContext{replay, state, events_, *data_, config_.options};
}

// Tries the sources in order: configured version, the verdict left by readAgain, the map path,
// then the game's content.
bool DotaAnalysis::detectDotaVersion(Replay& replay) {
  data_ = store_.EmptyData();
  replay.dotaData.reset();
  events_ = DotaEventState{};
  withoutTables_ = false;
  if (config_.dotaVersion && *config_.dotaVersion > 0) {
    replay.dotaVersionSource = DotaVersionSource::kOverride;
    return DetectDotaVersion(replay, config_.dotaVersion);
  }
  // The flag serves one reading only and is cleared here. Setting withoutTables_ makes readAgain
  // return false afterwards, so a game is not reread endlessly.
  if (readNextWithoutTables_) {
    readNextWithoutTables_ = false;
    replay.dotaVersionSource = DotaVersionSource::kContent;
    replay.dotaIdsKnown = wholeGameKnown_;
    replay.dotaIdsSeen = wholeGameSeen_;
    withoutTables_ = true;
    return true;
  }
  // A path that names a version settles the matter, even when the answer is no. Content is
  // examined only for an unnamed map whose teams are valid for DotA.
  const bool named = ParseDotaMapVersion(replay.mapPath.view()).found;
  const bool dota = DetectDotaVersion(replay);
  if (named || !DotaTeamsValid(replay)) {
    if (dota) replay.dotaVersionSource = DotaVersionSource::kMapPath;
    return dota;
  }
  return detectByContent(replay);
}

bool DotaAnalysis::detectByContent(Replay& replay) {
  const DotaContentEvidence evidence = ScanDotaContent(replay);
  // Nothing DotA could know: the tables need not be read.
  if (evidence.statStores == 0 && !evidence.modeCommand && evidence.ids.empty()) return false;
  const DotaContentDecision d = DecideByContent(evidence, *store_.VersionIdSets());
  if (!d.isDota) return false;
  replay.dotaVersionSource = DotaVersionSource::kContent;
  replay.dotaIdsKnown = d.fit.known;
  replay.dotaIdsSeen = d.fit.seen;
  if (d.versionFits) {
    // A version is packed as major * 2600 + minor * 26 + letter. For example 17761 gives major 6,
    // then 17761 / 26 = 683 and so minor 83, and letter 3.
    replay.dotaMajor = d.fit.version / 2600;
    replay.dotaMinor = (d.fit.version / 26) % 100;
    replay.dotaLetter = d.fit.version % 26;
    return true;
  }
  // Below the threshold the game is DotA without tables (version unknown): the map's own reports
  // are read, heroes, items and skills are not named.
  replay.dotaMajor = replay.dotaMinor = replay.dotaLetter = 0;
  withoutTables_ = true;
  return true;
}

Result<void> DotaAnalysis::ensureVersionData(Replay& replay, VersionNumber version) {
  // The store is not asked here, so an unknown version cannot fail the load.
  if (withoutTables_) {
    replay.dotaData = data_;  // the empty tables
    return {};
  }
  std::string_view map = config_.mapPath ? std::string_view(*config_.mapPath) : replay.mapPath.view();
  auto data = store_.EnsureVersionData(version, map, config_.dataSettings, config_.prompt, config_.generator);
  if (!data) {
    const std::string& message = data.error().message();
    return Error(message.empty() ? "no data tables for DotA " + FormatVersion(version) : message);
  }
  // data_ must be replaced before it is shared with the replay, which would otherwise keep the
  // empty tables set by detection.
  data_ = std::move(*data);
  replay.dotaData = data_;
  return {};
}

void DotaAnalysis::beginActionStream(Replay& /*replay*/, ActionParseState& /*state*/) { events_ = DotaEventState{}; }

void DotaAnalysis::detectGameMode(Replay& replay, uint8_t playerId, std::string_view command) {
  if (replay.isDota) DetectGameMode(replay, playerId, command);
}

void DotaAnalysis::handleSwitchCommand(Replay& replay, ActionParseState& state, uint8_t playerId,
                                       std::string_view command) {
  if (!replay.isDota) return;
  DotaEventContext c = context(replay, state);
  HandleSwitchCommand(c, playerId, command);
}

void DotaAnalysis::handleSyncStoredInteger(Replay& replay, ActionParseState& state, uint8_t /*playerId*/,
                                           std::string_view cache, std::string_view missionKey, std::string_view key,
                                           uint32_t value) {
  if (!replay.isDota) return;
  DotaEventContext c = context(replay, state);
  // Both handlers take signed values, so a stored 0xFFFFFFFF arrives as -1.
  if (IsPlatformCache(cache))
    HandlePlatformStore(c, cache, missionKey, key, static_cast<int32_t>(value));
  else
    HandleSyncStoredInteger(c, missionKey, key, static_cast<int32_t>(value));
}

void DotaAnalysis::handleSyncStoredText(Replay& replay, ActionParseState& state, uint8_t /*playerId*/,
                                        std::string_view cache, std::string_view missionKey, std::string_view key) {
  if (!replay.isDota || IsPlatformCache(cache)) return;
  DotaEventContext c = context(replay, state);
  HandleSyncStoredText(c, missionKey, key);
}

bool DotaAnalysis::readsUnitActions(const Replay& replay) const { return replay.isDota; }

void DotaAnalysis::onUnitAction(Replay& replay, ActionParseState& state, const UnitAction& action) {
  if (replay.isDota) OnHeroUnitAction(replay, state, action, *data_, config_.options);
}

void DotaAnalysis::onSubgroupSelect(Replay& replay, ActionParseState& state, uint8_t playerId, ObjectId unitType,
                                    uint32_t object1, uint32_t object2) {
  if (replay.isDota) OnHeroSubgroupSelect(replay, state, playerId, unitType, object1, object2, *data_, config_.options);
}

void DotaAnalysis::postProcess(Replay& replay) {
  // Post-processing finishes the mode text too (FinishGameModeText).
  PostProcessDota(replay, replay.isDota ? data_.get() : nullptr, config_.options);
}

// Only a version chosen by content can be overturned; one from the configuration or map path
// stands however badly the clicks fit.
bool DotaAnalysis::readAgain(const Replay& replay) {
  const ReplayBuildFields& b = replay.builds;
  if (!replay.isDota || replay.dotaVersionSource != DotaVersionSource::kContent || withoutTables_) return false;
  if (b.tableClicks < kMinClicksToJudgeFit) return false;
  // The cast keeps the fraction: 90 known of 100 clicks gives 0.9, not 0. A share equal to
  // kMinVersionFit still counts as a fit.
  if (static_cast<double>(b.tableClicksKnown) / b.tableClicks >= kMinVersionFit) return false;
  readNextWithoutTables_ = true;
  wholeGameKnown_ = b.tableClicksKnown;
  wholeGameSeen_ = b.tableClicks;
  return true;
}

size_t DotaAnalysis::nameWithScore(const Replay& replay, uint8_t playerId, char* out, size_t capacity) {
  if (!replay.isDota) return ReplayAnalysisHooks::nameWithScore(replay, playerId, out, capacity);
  return DisplayName(replay, playerId, out, capacity);
}

}  // namespace vantor
