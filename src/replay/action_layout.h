#pragma once
// The byte sizes of player actions. The layouts changed between game patches: the flags of unit
// orders grew from one byte to two with patch 13, two extra 32-bit values joined them with
// patch 7, and several selection actions changed their meaning with build 6040.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vantor {

struct ActionLayout {
  bool wideFlags = false;        // two-byte flags of 0x10-0x14 (patch 13 on)
  bool hasAB = false;            // two extra 32-bit values after the order id (patch 7 on)
  bool newSubgroup = false;      // 0x19 carries a unit type and an object (build 6040 on)
  bool newSelectGround = false;  // 0x1A-0x1D moved by one (after build 6040)
  bool pingIs68 = false;         // minimap pings are 0x68 (patch 7 on); before, 0x67

  static ActionLayout For(uint32_t patchVersion, uint16_t build) {
    ActionLayout l;
    l.wideFlags = patchVersion >= 13;
    l.hasAB = patchVersion >= 7;
    l.newSubgroup = build >= 6040 || patchVersion > 14;
    l.newSelectGround = build > 6040 || patchVersion > 14;
    l.pingIs68 = patchVersion >= 7;
    return l;
  }
  uint8_t pingAction() const { return pingIs68 ? 0x68 : 0x67; }
};

// The size of the action at the start of `bytes` (its id included), read as the replay decoder
// reads it; nullopt when the action runs past the end of `bytes`. An unknown action id takes two
// bytes (the id and one more), as the decoder skips it.
std::optional<size_t> ActionLength(std::span<const uint8_t> bytes, const ActionLayout& layout);

}  // namespace vantor
