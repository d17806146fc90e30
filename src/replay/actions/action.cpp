/*
 * Turns the raw bytes of one action into the fields of an Action, chosen by the action's kind.
 * DecodeAction first asks the layout table for the size, and the loaders then read little-endian
 * values without bounds checks, relying on that size. The object list and the action's bytes are
 * views into the caller's buffer, which must outlive the Action. Fields that a kind does not use
 * can keep values from an earlier decode, so readers must go by the kind.
 */
#include "replay/actions/action.h"

#include <cstring>


namespace vantor {

// Copying the bits avoids reading an integer through a float pointer, which C++ does not allow.
// For example, 0x3F800000 gives 1.0.
float Action::Float(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// An object takes eight bytes, two little-endian halves, so i = 2 with the second half starts at
// byte 20. The caller must keep i below count.
uint32_t Action::objectPart(size_t i, int half) const {
  const uint8_t* p = objects.data() + i * 8 + (half ? 4 : 0);
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

namespace {

// Little-endian loads inside an action whose size the layout table has already checked: the
// fields of a kind lie within its bytes, so no field needs a bounds check of its own.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The bytes are widened before the shift, because shifting a byte of 0x80 or more by 24 as an int
// would reach the sign bit.
uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void LoadObject(const uint8_t* p, uint32_t (&object)[2]) {
  object[0] = Load32(p);
  object[1] = Load32(p + 4);
}

// A zero-terminated text at `at` of the action (the table found its terminator); `at` moves past it.
std::string_view LoadText(std::span<const uint8_t> bytes, size_t& at) {
  const uint8_t* begin = bytes.data() + at;
  const void* nul = std::memchr(begin, 0, bytes.size() - at);
  const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - begin) : bytes.size() - at;
  // Steps over the terminator so that the next text or number starts right at `at`: "ab" at 1 has
  // length 2 and moves it to 4.
  at += nul ? length + 1 : length;
  return {reinterpret_cast<const char*>(begin), length};
}

// Unit orders 0x10-0x14 set every field of the order, so that one id never shows another's.
void LoadUnitOrder(const uint8_t* p, const ActionTable& table, Action& a) {
  // The flags take one or two bytes depending on the table, so p moves along and later fields have
  // no fixed offset.
  if (table.wideFlags()) {
    a.flags = Load16(p);
    p += 2;
  } else {
    a.flags = *p++;
  }
  a.orderId = Load32(p);
  p += 4;
  if (table.hasAB()) {
    a.ab[0] = Load32(p);
    a.ab[1] = Load32(p + 4);
    p += 8;
  } else {
    a.ab[0] = a.ab[1] = 0;
  }
  const uint8_t id = a.id;
  if (id == 0x10) {
    a.xBits = a.yBits = kNoCoordinate;
  } else {
    a.xBits = Load32(p);
    a.yBits = Load32(p + 4);
    p += 8;
  }
  if (id == 0x12 || id == 0x13) {
    LoadObject(p, a.object);
    p += 8;
  } else {
    a.object[0] = a.object[1] = 0;
  }
  if (id == 0x13)
    LoadObject(p, a.itemObject);
  else
    a.itemObject[0] = a.itemObject[1] = 0;
  if (id == 0x14) {
    // These offsets count from the second order's id: four bytes of id, nine kept as they are,
    // then x at 13 and y at 17.
    a.orderIdB = Load32(p);
    a.unknown9 = std::span<const uint8_t>(p + 4, 9);
    a.xBitsB = Load32(p + 13);
    a.yBitsB = Load32(p + 17);
  } else {
    a.orderIdB = 0;
    a.unknown9 = {};
    a.xBitsB = a.yBitsB = kNoCoordinate;
  }
}

}  // namespace

bool DecodeAction(std::span<const uint8_t> bytes, const ActionTable& table, Action& a) {
  // The size comes first because it guards all the reads below. On failure the action is left as
  // it was.
  const size_t size = table.actionSize(bytes);
  if (size == 0) return false;
  a.id = bytes[0];
  a.kind = table.shape(a.id).kind;
  a.bytes = bytes.first(size);
  const uint8_t* p = a.bytes.data() + 1;  // the payload
  using K = ActionType;
  switch (a.kind) {
    case K::kSetSpeed:
    case K::kSubgroupNumber:
    case K::kUnnamed75:
    case K::kUnknown:
      a.byte = *p;
      break;
    case K::kSaveGame: {
      size_t at = 1;
      a.text[0] = LoadText(a.bytes, at);
      break;
    }
    case K::kSaveFinished:
      a.value = Load32(p);
      break;
    case K::kUnitOrder:
      LoadUnitOrder(p, table, a);
      break;
    case K::kChangeSelection:
    case K::kAssignGroup:
      a.byte = p[0];
      a.count = Load16(p + 1);
      // The list starts after the id, one byte and the two-byte count. Twelve objects take 96
      // bytes.
      a.objects = a.bytes.subspan(4, static_cast<size_t>(a.count) * 8);
      break;
    case K::kSelectGroup:
      a.byte = p[0];
      a.byte2 = p[1];
      break;
    case K::kSelectSubgroup:
      a.value = Load32(p);
      LoadObject(p + 4, a.object);
      break;
    case K::kSelectGroundItem:
      a.byte = p[0];
      LoadObject(p + 1, a.object);
      break;
    case K::kCancelHeroRevival:
      LoadObject(p, a.object);
      break;
    case K::kRemoveFromQueue:
    case K::kAllyOptions:
      a.byte = p[0];
      a.value = Load32(p + 1);
      break;
    case K::kCheat:
      // The size tells the forms apart, since the id byte is included: 1 + 1 + 4 or 1 + 4. Other
      // sizes set zeros, so no earlier amount shows through.
      if (a.bytes.size() == 6) {  // an amount after one byte
        a.byte = p[0];
        a.value = Load32(p + 1);
      } else if (a.bytes.size() == 5) {  // a time of day
        a.byte = 0;
        a.value = Load32(p);
      } else {
        a.byte = 0;
        a.value = 0;
      }
      break;
    case K::kTransferResources:
      a.byte = p[0];
      a.value = Load32(p + 1);
      a.value2 = Load32(p + 5);
      break;
    case K::kMapCommand: {
      size_t at = 9;
      a.text[0] = LoadText(a.bytes, at);
      break;
    }
    case K::kMinimapPing:
      a.xBits = Load32(p);
      a.yBits = Load32(p + 4);
      a.value = Load32(p + 8);
      break;
    case K::kSyncStoredInteger:
    case K::kSyncStoredString: {
      // The three texts must be loaded in order, as each call finds the start of the next and the
      // last leaves `at` on the integer.
      size_t at = 1;
      a.text[0] = LoadText(a.bytes, at);
      a.text[1] = LoadText(a.bytes, at);
      a.text[2] = LoadText(a.bytes, at);
      if (a.kind == K::kSyncStoredInteger) a.value = Load32(a.bytes.data() + at);
      break;
    }
    case K::kKeyEvent:
      LoadObject(p, a.object);
      a.value = Load32(p + 8);
      a.value2 = Load32(p + 12);
      a.value3 = Load32(p + 16);
      break;
    default:
      break;  // no fields, or bytes nobody reads
  }
  return true;
}

}  // namespace vantor
