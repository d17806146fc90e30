#pragma once
// Builds replays programmatically: a game record (players, slots, computers, observers) and an
// action stream (time slots with any actions, chat in every mode, leave records, map stores,
// pings, pauses), written as a .w3g through the engine's own replay writer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_header.h"

namespace vantor::test {

using Bytes = std::vector<uint8_t>;

struct SlotSpec {
  uint8_t playerId = 0;
  uint8_t status = 2;  // 0 empty, 1 closed, 2 occupied
  bool computer = false;
  uint8_t team = 0;
  uint8_t color = 0;
  uint8_t raceFlags = 0x01;
  uint8_t aiLevel = 1;
  uint8_t handicap = 100;
};

// One player's actions inside a time slot.
struct PlayerActions {
  uint8_t playerId;
  Bytes actions;
};

class ReplayBuilder {
 public:
  // Patch 1.26, build 6059, header version 1 unless changed.
  ReplayBuilder();

  // ---- header
  ReplayBuilder& patch(uint32_t patchVersion, uint16_t build);
  ReplayBuilder& headerVersion(uint32_t version);  // 0: the old layout of patches up to 1.06
  ReplayBuilder& headerSize(uint32_t size);        // larger than the layout: blocks start later
  ReplayBuilder& lengthMs(uint32_t ms);            // default: the sum of the time slots

  // ---- game record
  ReplayBuilder& game(std::string_view name, std::string_view mapPath, std::string_view creator);
  // The four first bytes of the decoded settings: speed, visibility/observers/teams-together bits,
  // fixed teams, shared control/random hero/random races/referee bits.
  ReplayBuilder& settings(uint8_t speed, uint8_t visibilityObservers, uint8_t fixedTeams, uint8_t flags);
  // The host's player record (record id 0x00). additionalSize is the size byte (1, 2 or 8).
  ReplayBuilder& host(uint8_t id, std::string_view name, uint8_t additionalSize = 1, uint32_t runtime = 0);
  // Another player's record (record id 0x16).
  ReplayBuilder& player(uint8_t id, std::string_view name, uint8_t additionalSize = 1, uint32_t runtime = 0);
  ReplayBuilder& slot(const SlotSpec& slot);
  // A listed human player with an occupied slot (the first one becomes the host).
  ReplayBuilder& human(uint8_t id, std::string_view name, uint8_t team, uint8_t color, uint8_t raceFlags = 0x01);
  // A computer slot (its id is given by the reader: 128 + players listed before it).
  ReplayBuilder& computer(uint8_t team, uint8_t color, uint8_t aiLevel = 1, uint8_t raceFlags = 0x02);
  // A listed player in an observer slot (colour 12, team 12).
  ReplayBuilder& observer(uint8_t id, std::string_view name);

  // ---- action stream (records in the order they are added)
  // The three start-up records 0x1A-0x1C come first unless this is called with false.
  ReplayBuilder& startRecords(bool on);
  ReplayBuilder& timeSlot(uint16_t incrementMs, std::vector<PlayerActions> blocks = {});
  ReplayBuilder& chat(uint8_t playerId, uint32_t mode, std::string_view text);
  ReplayBuilder& leave(uint8_t playerId, uint32_t reason, uint32_t result, uint32_t counter);
  ReplayBuilder& checksumRecord();
  ReplayBuilder& raw(const Bytes& bytes);

  // ---- action bytes in this replay's patch layout
  Bytes pause() const { return {0x01}; }
  Bytes resume() const { return {0x02}; }
  Bytes saveGame(std::string_view file) const;
  Bytes ability(uint32_t orderId) const;                                     // 0x10
  Bytes pointOrder(uint32_t orderId, float x, float y) const;                // 0x11
  Bytes targetOrder(uint32_t orderId, float x, float y) const;               // 0x12
  Bytes giveItem(float x, float y) const;                                    // 0x13
  Bytes twoTargetOrder(uint32_t orderId, float x, float y) const;            // 0x14
  Bytes selection(uint16_t units) const;                                     // 0x16
  Bytes assignGroup(uint8_t group, uint16_t units) const;                    // 0x17
  Bytes selectGroup(uint8_t group) const;                                    // 0x18
  Bytes subgroup(uint32_t unitType) const;                                   // 0x19 (new layout)
  Bytes subgroupOld(uint8_t number) const;                                   // 0x19 (old layout)
  Bytes allyOptions(uint8_t slotColor, uint32_t flags) const;                // 0x50
  Bytes transfer(uint8_t slotColor, uint32_t gold, uint32_t lumber) const;   // 0x51
  Bytes mapCommand(std::string_view text) const;                             // 0x60
  Bytes esc() const { return {0x61}; }
  Bytes ping(float x, float y) const;                                        // 0x68 (0x67 before patch 7)
  Bytes continueGame() const;                                                // 0x6A
  Bytes storeInteger(std::string_view cache, std::string_view mission, std::string_view key, uint32_t value) const;
  Bytes storeString(std::string_view a, std::string_view b, std::string_view c) const;  // 0x70
  Bytes cheat(uint8_t action) const;

  // ---- output
  Bytes data() const;  // the decompressed data: 4 bytes, game record, action stream
  Bytes file() const;  // a complete .w3g
  bool writeFile(const std::filesystem::path& path) const;

 private:
  Bytes gameRecord() const;
  void flags(Bytes& out) const;
  void ab(Bytes& out) const;

  uint32_t patch_ = 26;
  uint16_t build_ = 6059;
  uint32_t headerVersion_ = 1;
  uint32_t headerSize_ = 0;
  int64_t lengthMs_ = -1;
  uint32_t elapsed_ = 0;
  std::string gameName_ = "Vantor test game";
  std::string mapPath_ = "Maps\\Download\\Test.w3x";
  std::string creator_ = "Host";
  uint8_t settings_[4] = {2, 0x48, 1, 0};  // fast, default visibility, teams together, fixed teams
  Bytes hostRecord_;
  std::vector<Bytes> playerRecords_;
  std::vector<SlotSpec> slots_;
  bool haveHost_ = false;
  bool startRecords_ = true;
  Bytes stream_;
};

// A replay of `base`'s header followed by `blocks` blocks that each inflate to kZeroBlockSize zero
// bytes: about 60 bytes on disk per 32 KB of data, the shape of a file made to exhaust memory.
inline constexpr uint32_t kZeroBlockSize = 32767;
Bytes ZeroBlockReplay(const ReplayBuilder& base, uint32_t blocks);

// Little-endian helpers for hand-made action bytes.
void PutU16(Bytes& out, uint16_t v);
void PutU32(Bytes& out, uint32_t v);
void PutF32(Bytes& out, float v);
void PutText(Bytes& out, std::string_view text);

}  // namespace vantor::test
