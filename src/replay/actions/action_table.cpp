/*
 * Resolves patch and build once into a 256-entry array indexed by action id, so later lookups need
 * no version checks. The constructor first fills in the shapes, then derives the total size of
 * those with a fixed length. Shapes with texts or an object list keep size 0, which sends
 * actionSize to variableSize to measure the actual bytes.
 */
#include "replay/actions/action_table.h"

#include <cstring>

#include "replay/replay_header.h"

namespace vantor {

namespace {

// Patch 1.31 in the numbering of 1.30.2 and later.
constexpr uint32_t kFirstKeyEventPatch = 10031;

// Advances `at` over a zero-terminated text; false when there is no terminator.
bool SkipText(std::span<const uint8_t> bytes, size_t& at) {
  // A position equal to the size passes, but the search then covers zero bytes and the text counts
  // as unterminated.
  if (at > bytes.size()) return false;
  const void* nul = std::memchr(bytes.data() + at, 0, bytes.size() - at);
  if (!nul) return false;
  at = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes.data()) + 1;
  return true;
}

}  // namespace

ActionTable::ActionTable(const ReplayHeader& header) : ActionTable(header.patchVersion, header.build) {}

ActionTable::ActionTable(uint32_t patch, uint16_t build) {
  wideFlags_ = patch >= 13;
  hasAB_ = patch >= 7;
  // At build 6040 exactly, with patch 14 or lower, 0x19 has its new layout while 0x1A-0x1D keep
  // the old ones.
  const bool newSubgroup = build >= 6040 || patch > 14;
  const bool newSelectGround = build > 6040 || patch > 14;
  const bool pingIs68 = patch >= 7;
  // The part shared by all unit orders: 2 + 4 + 8 = 14 bytes from patch 13, 1 + 4 = 5 before patch
  // 7.
  const uint8_t order = static_cast<uint8_t>((wideFlags_ ? 2 : 1) + 4 + (hasAB_ ? 8 : 0));

  auto set = [this](uint8_t id, ActionType kind, uint8_t fixed, uint8_t texts = 0, uint8_t trailing = 0) {
    shapes_[id] = ActionShape{kind, fixed, texts, trailing, false};
  };
  using K = ActionType;
  set(0x01, K::kPause, 0);
  set(0x02, K::kResume, 0);
  set(0x03, K::kSetSpeed, 1);
  set(0x04, K::kIncreaseSpeed, 0);
  set(0x05, K::kDecreaseSpeed, 0);
  set(0x06, K::kSaveGame, 0, 1);
  set(0x07, K::kSaveFinished, 4);
  set(0x10, K::kUnitOrder, order);
  set(0x11, K::kUnitOrder, order + 8);
  set(0x12, K::kUnitOrder, order + 16);
  set(0x13, K::kUnitOrder, order + 24);
  set(0x14, K::kUnitOrder, order + 8 + 4 + 9 + 8);
  // Assigned directly because set leaves objectList false.
  shapes_[0x16] = ActionShape{K::kChangeSelection, 3, 0, 0, true};
  shapes_[0x17] = ActionShape{K::kAssignGroup, 3, 0, 0, true};
  set(0x18, K::kSelectGroup, 2);
  if (newSubgroup)
    set(0x19, K::kSelectSubgroup, 12);
  else
    set(0x19, K::kSubgroupNumber, 1);
  if (newSelectGround) {
    set(0x1A, K::kPreSubselection, 0);
    set(0x1B, K::kUnnamedSelection, 9);
    set(0x1C, K::kSelectGroundItem, 9);
    set(0x1D, K::kCancelHeroRevival, 8);
  } else {
    set(0x1A, K::kUnnamedSelection, 9);
    set(0x1B, K::kSelectGroundItem, 9);
    set(0x1C, K::kCancelHeroRevival, 8);
    set(0x1D, K::kRemoveFromQueue, 5);
  }
  set(0x1E, K::kRemoveFromQueue, 5);
  set(0x20, K::kCheat, 0);
  // The loop also covers the cheats with a payload, so their own entries must come after it;
  // otherwise their amounts would be read as further actions.
  for (int id = 0x22; id <= 0x32; ++id) set(static_cast<uint8_t>(id), K::kCheat, 0);
  set(0x27, K::kCheat, 5);
  set(0x28, K::kCheat, 5);
  set(0x2D, K::kCheat, 5);
  set(0x2E, K::kCheat, 4);
  set(0x21, K::kUnnamed21, 8);
  set(0x50, K::kAllyOptions, 5);
  set(0x51, K::kTransferResources, 9);
  set(0x60, K::kMapCommand, 8, 1);
  set(0x61, K::kEscape, 0);
  set(0x62, K::kScenarioTrigger, hasAB_ ? 12 : 8);
  set(0x65, K::kUnnamedCounted, 0);
  set(0x66, K::kUnnamedCounted, 0);
  if (pingIs68) {
    set(0x67, K::kUnnamedCounted, 0);
    set(0x68, K::kMinimapPing, 12);
  } else {
    set(0x67, K::kMinimapPing, 12);
    set(0x68, K::kUnnamed68, 16);
  }
  set(0x69, K::kContinueGame, 16);
  set(0x6A, K::kContinueGame, 16);
  set(0x6B, K::kSyncStoredInteger, 0, 3, 4);
  set(0x70, K::kSyncStoredString, 0, 3);
  set(0x75, K::kUnnamed75, 1);
  if (patch >= kFirstKeyEventPatch) set(0x7A, K::kKeyEvent, 20);
  // Must run after the last shape is set. Ids without an entry keep one fixed byte and get size 2.
  for (ActionShape& shape : shapes_)
    shape.size = shape.texts || shape.objectList ? 0 : static_cast<uint8_t>(1 + shape.fixed + shape.trailing);
}

size_t ActionTable::variableSize(std::span<const uint8_t> bytes, const ActionShape& s) {
  size_t n = 1 + s.fixed;
  // Guarantees that the count at bytes 2 and 3 can be read, as object lists have 3 fixed bytes. A
  // count of 12 gives 4 + 12 * 8 = 100.
  if (n > bytes.size()) return 0;
  if (s.objectList) n += static_cast<size_t>(bytes[2] | (bytes[3] << 8)) * 8;
  for (int i = 0; i < s.texts; ++i)
    if (!SkipText(bytes, n)) return 0;
  n += s.trailing;
  if (n > bytes.size()) return 0;
  return n;
}

}  // namespace vantor
