#pragma once
// The DotA reading of a replay: the analysis hooks the replay reader calls while it loads.
// One DotaAnalysis serves one load at a time; it may be reused for the next load (each load
// starts afresh in detectDotaVersion). Data tables come from the store, which shares them
// between all replays of a version; each loaded replay keeps its own tables (Replay::dotaData),
// so that views and reports look up the indices stored in it, whatever was loaded since.

#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis_options.h"
#include "analysis/dota_data_store.h"
#include "analysis/dota_events.h"
#include "replay/replay.h"

namespace vantor {

struct DotaAnalysisConfig {
  AnalysisOptions options;
  // Treat the replay as this DotA version whatever its map path says (renamed maps). Give the
  // same version as ReplayLoadOptions::dotaVersion.
  std::optional<VersionNumber> dotaVersion;
  // The "No data" flow: settings, the question to the user and the data generator (may be null:
  // then a version without data fails the load, unless dataMode copies a closest version).
  DataSettings dataSettings;
  NoDataPrompt* prompt = nullptr;
  DataGenerator* generator = nullptr;
  // The map to build missing data from, instead of the map the replay names.
  std::optional<std::string> mapPath;
};

class DotaAnalysis : public ReplayAnalysisHooks {
 public:
  DotaAnalysis(DotaDataStore& store, DotaAnalysisConfig config = {});

  bool detectDotaVersion(Replay& replay) override;
  Result<void> ensureVersionData(Replay& replay, VersionNumber version) override;
  void beginActionStream(Replay& replay, ActionParseState& state) override;
  void detectGameMode(Replay& replay, uint8_t playerId, std::string_view command) override;
  void handleSwitchCommand(Replay& replay, ActionParseState& state, uint8_t playerId,
                           std::string_view command) override;
  void handleSyncStoredInteger(Replay& replay, ActionParseState& state, uint8_t playerId, std::string_view cache,
                               std::string_view missionKey, std::string_view key, uint32_t value) override;
  void handleSyncStoredText(Replay& replay, ActionParseState& state, uint8_t playerId, std::string_view cache,
                            std::string_view missionKey, std::string_view key) override;
  bool readsUnitActions(const Replay& replay) const override;
  void onUnitAction(Replay& replay, ActionParseState& state, const UnitAction& action) override;
  void onSubgroupSelect(Replay& replay, ActionParseState& state, uint8_t playerId, ObjectId unitType, uint32_t object1,
                        uint32_t object2) override;
  void postProcess(Replay& replay) override;
  bool readAgain(const Replay& replay) override;
  size_t nameWithScore(const Replay& replay, uint8_t playerId, char* out, size_t capacity) override;

  const DotaAnalysisConfig& config() const { return config_; }
  DotaDataStore& store() const { return store_; }
  DotaAnalysisConfig& config() { return config_; }

 private:
  DotaEventContext context(Replay& replay, ActionParseState& state);
  // A map path that names no version: decide from the start of the game (dota_content.h).
  bool detectByContent(Replay& replay);

  DotaDataStore& store_;
  DotaAnalysisConfig config_;
  std::shared_ptr<const DotaData> data_;
  DotaEventState events_;
  // A game recognised by its content whose ids no version's tables fit: DotA without tables.
  bool withoutTables_ = false;
  // The whole game's clicks did not fit the tables of its first minutes (readAgain): the next
  // reading of the same game takes no tables and reports these figures as its fit.
  bool readNextWithoutTables_ = false;
  int32_t wholeGameKnown_ = 0;
  int32_t wholeGameSeen_ = 0;
};

}  // namespace vantor
