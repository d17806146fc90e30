#include "replay/actions/action.h"

#include <cstring>

#include "core/byte_reader.h"

namespace vantor {

float Action::Float(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t Action::objectPart(size_t i, int half) const {
  const uint8_t* p = objects.data() + i * 8 + (half ? 4 : 0);
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

namespace {

void ReadObject(ByteReader& in, uint32_t (&object)[2]) {
  object[0] = in.u32();
  object[1] = in.u32();
}

void ReadUnitOrder(ByteReader& in, const ActionTable& table, Action& a) {
  a.flags = table.wideFlags() ? in.u16() : in.u8();
  a.orderId = in.u32();
  if (table.hasAB()) {
    a.ab[0] = in.u32();
    a.ab[1] = in.u32();
  }
  if (a.id == 0x10) return;
  a.xBits = in.u32();
  a.yBits = in.u32();
  if (a.id == 0x12 || a.id == 0x13) ReadObject(in, a.object);
  if (a.id == 0x13) ReadObject(in, a.itemObject);
  if (a.id == 0x14) {
    a.orderIdB = in.u32();
    a.unknown9 = in.span(9);
    a.xBitsB = in.u32();
    a.yBitsB = in.u32();
  }
}

}  // namespace

bool DecodeAction(std::span<const uint8_t> bytes, const ActionTable& table, Action& a) {
  auto size = table.length(bytes);
  if (!size) return false;
  const uint8_t playerId = a.playerId;
  const GameTime time = a.time;
  a = Action();
  a.playerId = playerId;
  a.time = time;
  a.id = bytes[0];
  a.kind = table.shape(a.id).kind;
  a.bytes = bytes.first(*size);
  ByteReader in(a.bytes);
  in.skip(1);
  using K = ActionType;
  switch (a.kind) {
    case K::kSetSpeed:
    case K::kSubgroupNumber:
    case K::kUnnamed75:
    case K::kUnknown:
      a.byte = in.u8();
      break;
    case K::kSaveGame:
      a.text[0] = in.cstring();
      break;
    case K::kSaveFinished:
      a.value = in.u32();
      break;
    case K::kUnitOrder:
      ReadUnitOrder(in, table, a);
      break;
    case K::kChangeSelection:
    case K::kAssignGroup:
      a.byte = in.u8();
      a.count = in.u16();
      a.objects = in.span(static_cast<size_t>(a.count) * 8);
      break;
    case K::kSelectGroup:
      a.byte = in.u8();
      a.byte2 = in.u8();
      break;
    case K::kSelectSubgroup:
      a.value = in.u32();
      ReadObject(in, a.object);
      break;
    case K::kSelectGroundItem:
      a.byte = in.u8();
      ReadObject(in, a.object);
      break;
    case K::kCancelHeroRevival:
      ReadObject(in, a.object);
      break;
    case K::kRemoveFromQueue:
      a.byte = in.u8();
      a.value = in.u32();
      break;
    case K::kCheat:
      if (a.bytes.size() == 6) {  // an amount after one byte
        a.byte = in.u8();
        a.value = in.u32();
      } else if (a.bytes.size() == 5) {  // a time of day
        a.value = in.u32();
      }
      break;
    case K::kAllyOptions:
      a.byte = in.u8();
      a.value = in.u32();
      break;
    case K::kTransferResources:
      a.byte = in.u8();
      a.value = in.u32();
      a.value2 = in.u32();
      break;
    case K::kMapCommand:
      in.skip(8);
      a.text[0] = in.cstring();
      break;
    case K::kMinimapPing:
      a.xBits = in.u32();
      a.yBits = in.u32();
      a.value = in.u32();
      break;
    case K::kSyncStoredInteger:
      a.text[0] = in.cstring();
      a.text[1] = in.cstring();
      a.text[2] = in.cstring();
      a.value = in.u32();
      break;
    case K::kSyncStoredString:
      a.text[0] = in.cstring();
      a.text[1] = in.cstring();
      a.text[2] = in.cstring();
      break;
    case K::kKeyEvent:
      ReadObject(in, a.object);
      a.value = in.u32();
      a.value2 = in.u32();
      a.value3 = in.u32();
      break;
    default:
      break;  // no fields, or bytes nobody reads
  }
  return true;
}

}  // namespace vantor
