/*
 * Turns decoded actions into text lines and hands them to a sink, which keeps them in memory or
 * writes them to a file. Each call builds the complete text of one action in a local string, then
 * passes it on in a single write, so an action's lines stay together. Actions that are filtered
 * out or have no case here leave that string empty, and the sink is not called. The file sink
 * drops text while no file is open, so its open must succeed before logging starts.
 */
#include "replay/replay_log.h"

#include <cstring>

#include "core/object_id.h"
#include "replay/actions/action.h"
#include "replay/replay.h"

namespace vantor {

// Closes an earlier file first, so one sink can serve several loads in turn. After a failure the
// handle is null and later writes do nothing.
bool FileLogSink::open(const std::filesystem::path& path) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

// Clearing the handle makes a second call harmless, which matters because the destructor calls
// this too.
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
  // Tested on the raw bits, since as a float this pattern is a NaN and would equal nothing. Other
  // bits are copied unchanged into a float: 0x3F800000 gives "1.000000".
  if (bits == 0xFFFFFFFF) return "0xFFFFFFFF";
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return FormatText("%f", static_cast<double>(f));
}

}  // namespace

void WriteActionLog(ReplayLogSink& sink, const Replay& replay, const ActionTable& table, const Action& a, bool ignoreBasic) {
  const std::string clock = FormatGameTime(a.time, kTimeSeconds);
  const ReplayPlayer& p = replay.player(a.playerId);
  const std::string prefix = FormatText("%s Player: %-15s ", clock.c_str(), p.rawName.c_str());
  std::string out;
  auto line = [&](const std::string& s) { out += prefix + s; };

  switch (a.kind) {
    case ActionType::kPause: line("0x01: Pause game\n"); break;
    case ActionType::kResume: line("0x02: Resume game\n"); break;
    // The byte is printed as signed, so 0xFF shows as -1.
    case ActionType::kSetSpeed: line(FormatText("0x03: Set game speed to %d\n", static_cast<int8_t>(a.byte))); break;
    case ActionType::kIncreaseSpeed: line("0x04: Increase game speed\n"); break;
    case ActionType::kDecreaseSpeed: line("0x05: Decrease game speed\n"); break;
    case ActionType::kSaveGame: {
      std::string file(a.text[0]);
      // Built without the shared prefix because this line shows the player's name, not rawName.
      out += FormatText("%s Player: %-15s 0x06: Save game to %s\n", clock.c_str(), p.name.c_str(), file.c_str());
      break;
    }
    case ActionType::kSaveFinished: line(FormatText("0x07: Save game finished (unknown = 0x%08X)\n", a.value)); break;
    case ActionType::kUnitOrder: {
      // Leaves the output empty, so nothing is written. The limit itself, 0x000D0021, is still
      // logged.
      if (ignoreBasic && a.orderId < kFirstLoggedOrder) break;
      const uint8_t id = a.id;
      const std::string item = ObjectIdToText(a.orderId);
      std::string head = FormatText("0x%02X: %s. flags: 0x%04X, ItemID%s: %s", id, id == 0x13 ? "Give item" : "Ability",
                                    a.flagsAsText(table.wideFlags()), id == 0x14 ? " A" : "", item.c_str());
      if (table.hasAB()) head += FormatText(", unknownA: 0x%08X, unknownB: 0x%08X", a.ab[0], a.ab[1]);
      if (id == 0x10) {
        line(head + "\n");
        break;
      }
      std::string x = Coordinate(a.xBits), y = Coordinate(a.yBits);
      if (id == 0x11) {
        line(head + FormatText(", X: %s, Y: %s\n", x.c_str(), y.c_str()));
      } else if (id == 0x12) {
        line(head + FormatText(", X: %s, Y: %s, ID: 0x%08X %08X\n", x.c_str(), y.c_str(), a.object[0], a.object[1]));
      } else if (id == 0x13) {
        line(head + FormatText(", X: %s, Y: %s, TID: 0x%08X %08X, IID: 0x%08X %08X\n", x.c_str(), y.c_str(), a.object[0],
                               a.object[1], a.itemObject[0], a.itemObject[1]));
      } else {
        // The nine bytes print as one number, last byte first. On a little-endian machine, bytes
        // 01 to 09 give u0 = 0x04030201 and u4 = 0x08070605, shown as 0x090807060504030201.
        uint32_t u0, u4;
        std::memcpy(&u0, a.unknown9.data(), 4);
        std::memcpy(&u4, a.unknown9.data() + 4, 4);
        std::string bx = Coordinate(a.xBitsB), by = Coordinate(a.yBitsB);
        std::string itemB = ObjectIdToText(a.orderIdB);
        // Head: "ItemID A" replaces the single item; the positions are AX/AY.
        line(head + FormatText(", AX: %s, AY: %s, ItemID B: %s, unknown: 0x%02X%08X%08X, BX: %s, BY: %s\n", x.c_str(), y.c_str(),
                               itemB.c_str(), a.unknown9[8], u4, u0, bx.c_str(), by.c_str()));
      }
      break;
    }
    case ActionType::kChangeSelection:
    case ActionType::kAssignGroup:
      line(FormatText(a.id == 0x16 ? "0x16: Change selection. mode: 0x%02X, n: %d\n" : "0x17: Assign hotkey. group: 0x%02X, n: %d\n",
                      a.byte, a.count));
      // Object lines carry no clock or player; they belong to the prefixed line before them.
      for (size_t i = 0; i < a.count; ++i) out += FormatText("  ID: 0x%08X %08X\n", a.objectPart(i, 0), a.objectPart(i, 1));
      break;
    case ActionType::kSelectGroup:
      line(FormatText("0x18: Select hotkey. group: 0x%02X, unknown: 0x%02X\n", a.byte, a.byte2));
      break;
    case ActionType::kSelectSubgroup:
      line(FormatText("0x19: Select subgroup. ItemID: %s, ID: 0x%08X %08X\n", ObjectIdToText(a.value).c_str(), a.object[0],
                      a.object[1]));
      break;
    case ActionType::kPreSubselection:
      if (!ignoreBasic) line("0x1A: Pre subselection\n");
      break;
    case ActionType::kSyncStoredInteger: {
      std::string cache(a.text[0]), mission(a.text[1]), key(a.text[2]);
      // No player appears on this line, and the value is shown as signed: 0xFFFFFFFF prints as -1.
      out += FormatText("%s 0x06B: SyncStoredInteger (%s, %s, %s, %d)\n", clock.c_str(), cache.c_str(), mission.c_str(),
                        key.c_str(), static_cast<int32_t>(a.value));
      break;
    }
    default: break;
  }
  if (!out.empty()) sink.write(out);
}

}  // namespace vantor
