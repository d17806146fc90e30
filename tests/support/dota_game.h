#pragma once
// Synthetic DotA games for the analysis tests: a ReplayBuilder with ten players seated as DotA
// seats them (ids 1-5 in colours 1-5 for the Sentinel, ids 6-10 in colours 7-11 for the
// Scourge), actions placed at absolute game times, and a loader that runs the DotA analysis with
// the fixture data tables.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "gamedata/resource_archive.h"
#include "replay/replay.h"
#include "support/replay_builder.h"

namespace vantor::test {

// The player id seated in a slot colour by DotaGame (colours 1-5 -> 1-5, 7-11 -> 6-10).
constexpr uint8_t PlayerInColor(int color) { return static_cast<uint8_t>(color <= 5 ? color : color - 1); }

class DotaGame {
 public:
  // Ten players named "P<color>" ("P1" ... "P5", "P7" ... "P11").
  explicit DotaGame(std::string_view mapPath = "Maps\\Download\\DotA Allstars v6.84.w3x", bool tenPlayers = true);

  ReplayBuilder& builder() { return b_; }

  // Actions of one player at an absolute time (ms, not before the previous call's time).
  DotaGame& at(uint32_t timeMs, uint8_t playerId, Bytes actions);
  // A store of the map (action 0x6B from the player in colour 1) at an absolute time.
  DotaGame& store(uint32_t timeMs, std::string_view mission, std::string_view key, int32_t value);
  DotaGame& command(uint32_t timeMs, uint8_t playerId, std::string_view text);
  // Lets time pass up to timeMs.
  DotaGame& until(uint32_t timeMs);

  Bytes file() const { return b_.file(); }

 private:
  void advanceTo(uint32_t timeMs);
  ReplayBuilder b_;
  uint32_t now_ = 0;
};

// A loaded replay with everything it was loaded with.
struct DotaLoad {
  MemoryResourceArchive archive;
  std::unique_ptr<DotaDataStore> store;
  std::unique_ptr<DotaAnalysis> analysis;
  std::unique_ptr<Replay> replay = std::make_unique<Replay>();
  bool ok = false;
  std::string error;

  // The system messages' texts (mode 127) of one event type, or of all when type < 0.
  std::vector<std::string> events(int type = -1) const;
};

struct DotaLoadSettings {
  bool quick = false;
  bool chatAssists = false;
  std::optional<VersionNumber> dotaVersion;
};

// Loads the file with the fixture data (tests/analysis/fixtures/resources) and the DotA analysis.
std::unique_ptr<DotaLoad> LoadDota(const Bytes& file, const DotaLoadSettings& settings = {});

}  // namespace vantor::test
