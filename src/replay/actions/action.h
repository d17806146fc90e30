#pragma once
// One decoded player action: its meaning (by the layout table), its fields, its player and the
// game time it was made at. Texts and object lists are views into the replay's data, so decoding
// allocates nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/game_time.h"
#include "replay/actions/action_table.h"

namespace vantor {

// The 32-bit pattern of a coordinate that says "no position".
constexpr uint32_t kNoCoordinate = 0xFFFFFFFF;

struct Action {
  ActionType kind = ActionType::kUnknown;
  uint8_t id = 0;
  uint8_t playerId = 0;
  GameTime time = 0;
  std::span<const uint8_t> bytes;  // the whole action, id first

  // Unit orders (0x10-0x14). Before patch 13 the flags are one byte (see flagsAsText).
  uint16_t flags = 0;
  uint32_t orderId = 0;
  uint32_t ab[2] = {0, 0};                                  // patch 7 on; an item object when an inventory item is used
  uint32_t xBits = kNoCoordinate, yBits = kNoCoordinate;    // 0x11-0x14
  uint32_t orderIdB = 0;                                    // 0x14
  std::span<const uint8_t> unknown9;                        // 0x14: nine bytes between order B and its position
  uint32_t xBitsB = kNoCoordinate, yBitsB = kNoCoordinate;  // 0x14

  // An object (two 32-bit values): the target of 0x12 and 0x13, the selected unit of the new
  // 0x19, the ground item, the hero of a cancelled revival, the key event's object.
  uint32_t object[2] = {0, 0};
  uint32_t itemObject[2] = {0, 0};  // 0x13

  // The one-byte field: game speed, selection mode, group number, subgroup number, slot
  // colour (0x50, 0x51), queue slot, the byte before a ground item or a cheat's amount.
  uint8_t byte = 0;
  uint8_t byte2 = 0;  // 0x18: the byte after the group

  // Selections and group assignments: `count` objects of 8 bytes.
  uint16_t count = 0;
  std::span<const uint8_t> objects;

  // 32-bit values: ally flags (0x50), gold and lumber (0x51), a cheat's amount or time of day
  // (value), a unit or upgrade id (queue), a unit type (new 0x19), the stored integer (0x6B),
  // the save's value (0x07), the key event's event id, key and modifier keys (value..value3).
  uint32_t value = 0;
  uint32_t value2 = 0;
  uint32_t value3 = 0;

  // Texts: the saved game's file (0x06), the map command (0x60), cache, mission and key (0x6B),
  // the three texts of 0x70.
  std::string_view text[3];

  bool hasPosition() const { return !(xBits == kNoCoordinate && yBits == kNoCoordinate); }
  // Both coordinates valid (neither is the "no position" pattern).
  bool hasValidPosition() const { return xBits != kNoCoordinate && yBits != kNoCoordinate; }
  bool hasPositionB() const { return !(xBitsB == kNoCoordinate && yBitsB == kNoCoordinate); }
  float x() const { return Float(xBits); }
  float y() const { return Float(yBits); }
  float xB() const { return Float(xBitsB); }
  float yB() const { return Float(yBitsB); }
  // The flags as the texts print them: a one-byte field sign-extended to 16 bits.
  uint16_t flagsAsText(bool wideFlags) const {
    return wideFlags ? flags : static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(flags)));
  }
  // The i-th object of a selection.
  uint32_t objectPart(size_t i, int half) const;

  static float Float(uint32_t bits);
};

// Decodes the action at the start of `bytes` (a player block from that action on) with the
// layouts of `table` into `out` (player and time are left to the caller). Only the fields of the
// action's kind are written (a unit order writes all the order fields, so that 0x10 has no
// position); the fields of other kinds keep what earlier actions left there, as one Action is
// reused for a whole stream. False when the action runs past the end of `bytes`.
bool DecodeAction(std::span<const uint8_t> bytes, const ActionTable& table, Action& out);

}  // namespace vantor
