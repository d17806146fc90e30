#include "replay/replay_log.h"

#include <cstring>

#include "core/byte_reader.h"
#include "core/object_id.h"
#include "replay/action_layout.h"
#include "replay/replay.h"

namespace vantor {

bool FileLogSink::open(const std::filesystem::path& path) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void FileLogSink::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void FileLogSink::write(std::string_view lines) {
  if (file_) std::fwrite(lines.data(), 1, lines.size(), file_);
}

namespace {

constexpr uint32_t kFirstLoggedOrder = 0x000D0021;  // "dropitem": the first order that is no basic command

// A coordinate as "%f", or "0xFFFFFFFF" when its bits say "no position".
std::string Coordinate(uint32_t bits) {
  if (bits == 0xFFFFFFFF) return "0xFFFFFFFF";
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return FormatText("%f", static_cast<double>(f));
}

std::string Text(std::string_view s) { return std::string(s); }

}  // namespace

void WriteActionLog(ReplayLogSink& sink, const Replay& replay, uint8_t pid, GameTime time,
                    std::span<const uint8_t> bytes, bool ignoreBasic) {
  ByteReader in(bytes);
  const uint8_t action = in.u8();
  const ActionLayout layout = ActionLayout::For(replay.header.patchVersion, replay.header.build);
  const std::string clock = FormatGameTime(time, kTimeSeconds);
  const ReplayPlayer& p = replay.player(pid);
  const std::string prefix = FormatText("%s Player: %-15s ", clock.c_str(), p.rawName.c_str());
  std::string out;
  auto line = [&](const std::string& s) { out += prefix + s; };

  switch (action) {
    case 0x01: line("0x01: Pause game\n"); break;
    case 0x02: line("0x02: Resume game\n"); break;
    case 0x03: line(FormatText("0x03: Set game speed to %d\n", static_cast<int8_t>(in.u8()))); break;
    case 0x04: line("0x04: Increase game speed\n"); break;
    case 0x05: line("0x05: Decrease game speed\n"); break;
    case 0x06: {
      std::string file = Text(in.cstring());
      out += FormatText("%s Player: %-15s 0x06: Save game to %s\n", clock.c_str(), p.name.c_str(), file.c_str());
      break;
    }
    case 0x07: line(FormatText("0x07: Save game finished (unknown = 0x%08X)\n", in.u32())); break;
    case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: {
      uint16_t flags = layout.wideFlags ? in.u16() : static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(in.u8())));
      uint32_t order = in.u32();
      if (ignoreBasic && order < kFirstLoggedOrder) break;
      uint32_t a = 0, b = 0;
      if (layout.hasAB) {
        a = in.u32();
        b = in.u32();
      }
      const std::string item = ObjectIdToText(order);
      std::string head = FormatText("0x%02X: %s. flags: 0x%04X, ItemID%s: %s", action, action == 0x13 ? "Give item" : "Ability",
                                    flags, action == 0x14 ? " A" : "", item.c_str());
      if (layout.hasAB) head += FormatText(", unknownA: 0x%08X, unknownB: 0x%08X", a, b);
      if (action == 0x10) {
        line(head + "\n");
        break;
      }
      std::string x = Coordinate(in.u32()), y = Coordinate(in.u32());
      if (action == 0x11) {
        line(head + FormatText(", X: %s, Y: %s\n", x.c_str(), y.c_str()));
      } else if (action == 0x12) {
        uint32_t o1 = in.u32(), o2 = in.u32();
        line(head + FormatText(", X: %s, Y: %s, ID: 0x%08X %08X\n", x.c_str(), y.c_str(), o1, o2));
      } else if (action == 0x13) {
        uint32_t t1 = in.u32(), t2 = in.u32(), i1 = in.u32(), i2 = in.u32();
        line(head + FormatText(", X: %s, Y: %s, TID: 0x%08X %08X, IID: 0x%08X %08X\n", x.c_str(), y.c_str(), t1, t2, i1, i2));
      } else {
        uint32_t orderB = in.u32();
        uint8_t unknown[9] = {};
        in.bytes(unknown, 9);
        uint32_t u0, u4;
        std::memcpy(&u0, unknown, 4);
        std::memcpy(&u4, unknown + 4, 4);
        std::string bx = Coordinate(in.u32()), by = Coordinate(in.u32());
        std::string itemB = ObjectIdToText(orderB);
        // Head: "ItemID A" replaces the single item; the positions are AX/AY.
        line(head + FormatText(", AX: %s, AY: %s, ItemID B: %s, unknown: 0x%02X%08X%08X, BX: %s, BY: %s\n", x.c_str(), y.c_str(),
                               itemB.c_str(), unknown[8], u4, u0, bx.c_str(), by.c_str()));
      }
      break;
    }
    case 0x16:
    case 0x17: {
      uint8_t modeOrGroup = in.u8();
      uint16_t count = in.u16();
      line(FormatText(action == 0x16 ? "0x16: Change selection. mode: 0x%02X, n: %d\n" : "0x17: Assign hotkey. group: 0x%02X, n: %d\n",
                      modeOrGroup, count));
      for (uint16_t i = 0; i < count && in.ok(); ++i) {
        uint32_t o1 = in.u32(), o2 = in.u32();
        out += FormatText("  ID: 0x%08X %08X\n", o1, o2);
      }
      break;
    }
    case 0x18: {
      uint8_t group = in.u8();
      uint8_t unknown = in.u8();
      line(FormatText("0x18: Select hotkey. group: 0x%02X, unknown: 0x%02X\n", group, unknown));
      break;
    }
    case 0x19:
      if (layout.newSubgroup) {
        uint32_t unit = in.u32(), o1 = in.u32(), o2 = in.u32();
        line(FormatText("0x19: Select subgroup. ItemID: %s, ID: 0x%08X %08X\n", ObjectIdToText(unit).c_str(), o1, o2));
      }
      break;
    case 0x1A:
      if (layout.newSelectGround && !ignoreBasic) line("0x1A: Pre subselection\n");
      break;
    case 0x6B: {
      std::string cache = Text(in.cstring()), mission = Text(in.cstring()), key = Text(in.cstring());
      int32_t value = in.i32();
      out += FormatText("%s 0x06B: SyncStoredInteger (%s, %s, %s, %d)\n", clock.c_str(), cache.c_str(), mission.c_str(),
                        key.c_str(), value);
      break;
    }
    default: break;
  }
  if (!out.empty()) sink.write(out);
}

}  // namespace vantor
