#pragma once
// The byte layouts of player actions: what each action id means and how many bytes it takes.
//
// The layouts changed between game patches: the flags of unit orders grew from one byte to two
// with patch 13, two extra 32-bit values joined them with patch 7, minimap pings moved from 0x67
// to 0x68 with patch 7, several selection actions changed their meaning with build 6040, and
// patch 1.31 added key events (0x7A). An ActionTable resolves all of this once per replay, so
// that every reader of actions asks the same table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vantor {

struct ReplayHeader;

// What an action means, with the patch and build already taken into account.
enum class ActionType : uint8_t {
  kUnknown,            // an unknown id: one more byte is skipped
  kPause,              // 0x01
  kResume,             // 0x02
  kSetSpeed,           // 0x03: speed (1)
  kIncreaseSpeed,      // 0x04
  kDecreaseSpeed,      // 0x05
  kSaveGame,           // 0x06: file name text
  kSaveFinished,       // 0x07: 4 bytes
  kUnitOrder,          // 0x10-0x14: flags, order id, [AB], then per id: X Y, object, item object, order B ...
  kChangeSelection,    // 0x16: mode (1), count (2), objects
  kAssignGroup,        // 0x17: group (1), count (2), objects
  kSelectGroup,        // 0x18: group (1), 1 byte
  kSelectSubgroup,     // 0x19 from build 6040: unit type (4), object
  kSubgroupNumber,     // 0x19 before build 6040: subgroup number (1)
  kPreSubselection,    // 0x1A after build 6040
  kUnnamedSelection,   // 0x1A before, 0x1B after build 6040: 9 bytes
  kSelectGroundItem,   // 0x1B before, 0x1C after build 6040: 1 byte, object
  kCancelHeroRevival,  // 0x1C before, 0x1D after build 6040: object
  kRemoveFromQueue,    // 0x1D before build 6040, 0x1E: queue slot (1), unit or upgrade id (4)
  kCheat,        // 0x20, 0x22-0x32 (single-player cheats; 0x27, 0x28, 0x2D: 1 byte and an amount, 0x2E: a time of day)
  kUnnamed21,    // 0x21: 8 bytes
  kAllyOptions,  // 0x50: slot colour (1), flags (4)
  kTransferResources,  // 0x51: slot colour (1), gold (4), lumber (4)
  kMapCommand,         // 0x60: 8 bytes, text
  kEscape,             // 0x61
  kScenarioTrigger,    // 0x62: 8 bytes, 4 more from patch 7
  kUnnamedCounted,     // 0x65, 0x66, 0x67 from patch 7: no payload, counted as actions
  kMinimapPing,        // 0x68 from patch 7, 0x67 before: X, Y, 4 bytes
  kUnnamed68,          // 0x68 before patch 7: 16 bytes
  kContinueGame,       // 0x69, 0x6A: 16 bytes
  kSyncStoredInteger,  // 0x6B: cache, mission and key texts, value (4)
  kSyncStoredString,   // 0x70: three texts
  kUnnamed75,          // 0x75: 1 byte
  kKeyEvent,           // 0x7A from patch 1.31: object, event id (4), key (4), modifier keys (4)
};

// A set of action kinds, one bit per ActionType.
using ActionKindSet = uint64_t;
constexpr ActionKindSet ActionKindBit(ActionType kind) { return ActionKindSet{1} << static_cast<unsigned>(kind); }
inline constexpr ActionKindSet kAllActionKinds = ~ActionKindSet{0};
static_assert(static_cast<unsigned>(ActionType::kKeyEvent) < 64, "ActionKindSet holds one bit per kind");

// How the bytes after the id are laid out: `fixed` bytes, then `texts` zero-terminated texts,
// then `trailing` bytes. Selections (objectList) hold a 16-bit count at payload offset 1 and as
// many 8-byte objects after their 3 fixed bytes.
struct ActionShape {
  ActionType kind = ActionType::kUnknown;
  uint8_t fixed = 1;
  uint8_t texts = 0;
  uint8_t trailing = 0;
  bool objectList = false;
  // Filled by the table: the whole size (id included) of a shape without texts or object list,
  // 0 for one whose size depends on its bytes.
  uint8_t size = 0;
};

class ActionTable {
 public:
  // The layouts of a game patch (the header's patch version) and build.
  ActionTable(uint32_t patchVersion, uint16_t build);
  explicit ActionTable(const ReplayHeader& header);

  const ActionShape& shape(uint8_t id) const { return shapes_[id]; }
  // Two-byte flags of unit orders (patch 13 on); before, one byte.
  bool wideFlags() const { return wideFlags_; }
  // Two 32-bit values after a unit order's id (patch 7 on).
  bool hasAB() const { return hasAB_; }

  // The size of the action at the start of `bytes` (its id included); 0 when it runs past the
  // end of `bytes` (an action has at least its id). A plain number, not an optional: this is
  // asked for every action of a stream.
  size_t actionSize(std::span<const uint8_t> bytes) const {
    if (bytes.empty()) return 0;
    const ActionShape& s = shapes_[bytes[0]];
    const size_t n = s.size != 0 ? s.size : variableSize(bytes, s);
    return n <= bytes.size() ? n : 0;
  }
  // The same as an optional: nullopt when the action runs past the end of `bytes`.
  std::optional<size_t> length(std::span<const uint8_t> bytes) const {
    const size_t n = actionSize(bytes);
    if (n == 0) return std::nullopt;
    return n;
  }

 private:
  // The size of a shape with texts or an object list; 0 when it runs past the end.
  static size_t variableSize(std::span<const uint8_t> bytes, const ActionShape& s);

  std::array<ActionShape, 256> shapes_;
  bool wideFlags_ = false;
  bool hasAB_ = false;
};

}  // namespace vantor
