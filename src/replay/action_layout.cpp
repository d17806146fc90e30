/*
 * Measures one player action without decoding it, so that a caller can step from one action to the
 * next. The id in the first byte picks a case, the layout flags settle the sizes that depend on
 * the patch, and texts are scanned for their terminators. The running size n is compared with the
 * buffer once, at the end.
 */
#include "replay/action_layout.h"

#include <cstring>

namespace vantor {

namespace {

// Advances `at` over a zero-terminated text; false when there is no terminator.
bool SkipText(std::span<const uint8_t> bytes, size_t& at) {
  // `at` may already lie past the end, as after the fixed 8 bytes of 0x60; without this test the
  // length given to memchr would wrap.
  if (at > bytes.size()) return false;
  const void* nul = std::memchr(bytes.data() + at, 0, bytes.size() - at);
  if (!nul) return false;
  at = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes.data()) + 1;
  return true;
}

}  // namespace

std::optional<size_t> ActionLength(std::span<const uint8_t> bytes, const ActionLayout& l) {
  if (bytes.empty()) return std::nullopt;
  const uint8_t action = bytes[0];
  const size_t flags = l.wideFlags ? 2 : 1;
  const size_t ab = l.hasAB ? 8 : 0;
  // n starts at 1 for the id. With wide flags and the extra values, 0x14 takes 1 + 2 + 4 + 8 + 8 +
  // 4 + 9 + 8 = 44 bytes.
  size_t n = 1;
  switch (action) {
    case 0x01: case 0x02: case 0x04: case 0x05: break;
    case 0x03: n += 1; break;
    case 0x06:
      if (!SkipText(bytes, n)) return std::nullopt;
      break;
    case 0x07: n += 4; break;
    case 0x10: n += flags + 4 + ab; break;
    case 0x11: n += flags + 4 + ab + 8; break;
    case 0x12: n += flags + 4 + ab + 8 + 8; break;
    case 0x13: n += flags + 4 + ab + 8 + 16; break;
    case 0x14: n += flags + 4 + ab + 8 + 4 + 9 + 8; break;
    case 0x16:
    case 0x17: {
      if (bytes.size() < 4) return std::nullopt;
      // The count is little-endian in bytes 2 and 3; a count of 2 gives 1 + 3 + 16 = 20 bytes.
      size_t count = static_cast<size_t>(bytes[2] | (bytes[3] << 8));
      n += 3 + count * 8;
      break;
    }
    case 0x18: n += 2; break;
    case 0x19: n += l.newSubgroup ? 12 : 1; break;
    case 0x1A: n += l.newSelectGround ? 0 : 9; break;
    case 0x1B: n += 9; break;
    case 0x1C: n += l.newSelectGround ? 9 : 8; break;
    case 0x1D: n += l.newSelectGround ? 8 : 5; break;
    case 0x1E: n += 5; break;
    case 0x21: n += 8; break;
    case 0x27: case 0x28: case 0x2D: n += 5; break;
    case 0x2E: n += 4; break;
    case 0x20: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x29: case 0x2A: case 0x2B:
    case 0x2C: case 0x2F: case 0x30: case 0x31: case 0x32: break;
    case 0x50: n += 5; break;
    case 0x51: n += 9; break;
    case 0x60:
      n += 8;
      if (!SkipText(bytes, n)) return std::nullopt;
      break;
    case 0x61: case 0x65: case 0x66: break;
    case 0x62: n += l.hasAB ? 12 : 8; break;
    case 0x67: n += l.pingIs68 ? 0 : 12; break;
    case 0x68: n += l.pingIs68 ? 12 : 16; break;
    case 0x69: case 0x6A: n += 16; break;
    case 0x6B:
      if (!SkipText(bytes, n) || !SkipText(bytes, n) || !SkipText(bytes, n)) return std::nullopt;
      n += 4;
      break;
    case 0x70:
      if (!SkipText(bytes, n) || !SkipText(bytes, n) || !SkipText(bytes, n)) return std::nullopt;
      break;
    case 0x75: n += 1; break;
    default: n += 1; break;
  }
  // The fixed sizes above are added unchecked, so this test is what rejects a cut action.
  if (n > bytes.size()) return std::nullopt;
  return n;
}

}  // namespace vantor
